#!/usr/bin/env bash
# Writes a machine state log of N lines as a plant's MES exports it (";"
# between fields), for oeecalc events and bench_events: 40 machines from
# 2024-01-01 on, each line a change of one machine's state at a time in UTC
# (ISO 8601 with Z), in time order, with the parts made and the scrap on the
# line that ends a run of work. The states last as long as on a shop floor
# and follow one another as there: mostly work, with micro stops, unplanned
# stops, failures, changeovers followed by setting up, planned breaks and
# maintenance.
# Usage: scripts/make-events.sh N FILE
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 N FILE" >&2
  exit 2
fi
awk -v n="$1" '
function span(lo, hi) { return lo + int(rand() * (hi - lo + 1)) }
function next_state(last,   r) {
  if (last == "PZ") return "US";
  if (last != "Ep") return "Ep";
  r = rand();
  if (r < 0.45) return "Mp";
  if (r < 0.65) return "PN";
  if (r < 0.73) return "AW";
  if (r < 0.81) return "PZ";
  if (r < 0.91) return "PP";
  if (r < 0.93) return "PM";
  if (r < 0.96) return "Pt1";
  if (r < 0.98) return "Nz";
  return "Pt2";
}
function duration(s) {
  if (s == "Ep") return span(120, 3600);
  if (s == "Mp") return span(10, 180);
  if (s == "PN") return span(60, 900);
  if (s == "AW") return span(300, 5400);
  if (s == "PZ") return span(600, 3600);
  if (s == "US") return span(300, 1800);
  if (s == "PP") return span(900, 1800);
  if (s == "PM") return span(1800, 7200);
  return span(60, 1200);
}
BEGIN {
  srand(13);
  print "czas;maszyna;stan;sztuki;braki";
  split("31 29 31 30 31 30 31 31 30 31 30 31", days, " ");
  machines = 40;
  for (k = 0; k < machines; k++) { state[k] = "Nz"; at[k] = span(0, 600); occ[k] = span(4, 90) / 2 }
  y = 2024; m = 1; d = 1; day0 = 0;   # the UTC day of day0 seconds from the start
  for (i = 0; i < n; i++) {
    k = 0;
    for (j = 1; j < machines; j++) if (at[j] < at[k]) k = j;
    t = at[k];
    while (t >= day0 + 86400) {
      day0 += 86400;
      if (++d > days[m] - (m == 2 && y % 4 != 0)) { d = 1; if (++m > 12) { m = 1; y++ } }
    }
    last = state[k];
    s = next_state(last);
    pieces = ""; scrap = "";
    if (last == "Ep") {
      pieces = int(since_len[k] / occ[k] * (0.85 + rand() * 0.15));
      scrap = int(pieces * rand() * 0.03);
    }
    len = duration(s);
    state[k] = s; since_len[k] = len; at[k] = t + len;
    s_of_day = t - day0;
    printf "%04d-%02d-%02dT%02d:%02d:%02dZ;M-%02d;%s;%s;%s\n", y, m, d, int(s_of_day / 3600), int(s_of_day / 60) % 60,
           s_of_day % 60, k + 1, s, pieces, scrap;
  }
}' > "$2"
