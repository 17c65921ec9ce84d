#!/usr/bin/env bash
# Writes a table of N generated shifts as a Polish spreadsheet saves it (";"
# between fields, decimal comma), for oeecalc batch and bench_batch:
# three 8-hour shifts a day on each of 40 machines, with date, shift and
# machine carried through, realistic stops, failures, counts and cycle times.
# Usage: scripts/make-shifts.sh N FILE
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 N FILE" >&2
  exit 2
fi
awk -v n="$1" 'BEGIN {
  srand(11);
  print "data;zmiana;maszyna;tz;pp;pz;pzm;pzv;pnp;aw;law;ecp;count;braki;kr;occ";
  split("31 28 31 30 31 30 31 31 30 31 30 31", days, " ");
  y = 2016; m = 1; d = 1;
  for (i = 0; i < n; i++) {
    machine = i % 40; shift = int(i / 40) % 3 + 1;
    if (i > 0 && i % 120 == 0) {
      if (++d > days[m] + (m == 2 && y % 4 == 0)) { d = 1; if (++m > 12) { m = 1; y++ } }
    }
    pp = 20 + int(rand() * 41); pz = int(rand() * 61);
    pzm = rand() < 0.8 ? 2 : 1; pzv = pz > 0 ? int(rand() * (pz / 2 + 1)) : 0;
    pnp = int(rand() * 61); aw = rand() < 0.3 ? 0 : int(rand() * 91); law = aw > 0 ? 1 + int(rand() * 4) : 1;
    ecp = 480 - pp - pz - pnp - aw - int(rand() * 40); if (ecp < 0) ecp = 0;
    kr = 1 + int(rand() * 4); occ = 1.5 + int(rand() * 1050) / 100;
    count = int(ecp * 60 / occ * kr * (0.9 + rand() * 0.1)); braki = int(count * rand() * 0.05);
    occs = sprintf("%.2f", occ); sub(/\./, ",", occs);
    printf "%04d-%02d-%02d;%d;M-%02d;480;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%s\n", y, m, d, shift, machine + 1,
           pp, pz, pzm, pzv, pnp, aw, law, ecp, count, braki, kr, occs;
  }
}' > "$2"
