#!/usr/bin/env python3
"""Writes examples/month-40-machines.csv: a month of shifts of 40 machines,
three shifts a day, with made-up but consistent figures (the same file on
every run). Usage: examples/make-month.py [OUT.csv]"""
import csv
import datetime
import random
import sys

out = sys.argv[1] if len(sys.argv) > 1 else "examples/month-40-machines.csv"
rng = random.Random(2024)
machines = [f"M-{k:02d}" for k in range(1, 41)]
# each machine its own habits: how often it breaks down and how fast it runs
habits = {m: (rng.uniform(0.1, 0.6), rng.uniform(0.75, 0.98), rng.choice([1.5, 2.0, 2.5, 3.0])) for m in machines}
with open(out, "w", newline="", encoding="utf-8") as f:
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["data", "maszyna", "zmiana", "tz", "pp", "pz", "pzm", "pnp", "aw", "law", "ecp", "count", "braki", "occ"])
    day = datetime.date(2024, 3, 1)
    while day.month == 3:
        for m in machines:
            failure, pace, occ = habits[m]
            for shift in (1, 2, 3):
                if day.weekday() == 6 and shift == 3:
                    continue  # no night shift on Sundays
                tz, pp = 480, 30
                pz = rng.choice([0, 0, 15, 20, 30, 45])
                pnp = rng.randint(0, 35)
                breakdowns = 1 if rng.random() < failure else 0
                aw = rng.randint(10, 90) * breakdowns
                run = tz - pp - pz - pnp - aw
                ecp = int(run * pace * rng.uniform(0.93, 1.0))
                count = int(ecp * 60 / occ)
                braki = int(count * rng.uniform(0.0, 0.03))
                w.writerow([day.isoformat(), m, shift, tz, pp, pz, 1, pnp, aw, breakdowns, ecp, count, braki, occ])
        day += datetime.timedelta(days=1)
