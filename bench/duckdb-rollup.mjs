#!/usr/bin/env node
// The roll-up per machine and ISO week of a table of shifts, computed by
// "oeecalc batch --group maszyna --period week --date data --only-groups" and
// by DuckDB with one thread on the same file: both timed in turn (ROUNDS
// rounds, medians), DuckDB's figures checked against ours, the ratio printed.
// /usr/bin/time (Debian's time) measures our processor time.
// Not part of the tests; DuckDB comes from npm, installed outside the tree:
//   npm install --prefix /tmp/duckdb @duckdb/node-api
//   NODE_PATH=/tmp/duckdb/node_modules bench/duckdb-rollup.mjs build/bin/oeecalc shifts.csv [ROUNDS]
// (scripts/make-shifts.sh 1000000 shifts.csv makes the table.) Exit 1 when a
// figure differs by more than its last decimal.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [program, table, roundsText = '3'] = process.argv.slice(2);
if (!program || !table) {
  console.error('usage: duckdb-rollup.mjs OEECALC SHIFTS.csv [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsText);
const require = createRequire(join(process.env.NODE_PATH ?? process.cwd(), 'x'));
const { DuckDBInstance } = require('@duckdb/node-api');

// The figures as the engine computes them on the sums of a group: the
// changeover is a loss in mode 1, its part beyond the standard (pzv) in
// mode 2; the rest of the scheduled time no cause names is lost speed.
const query = `
  WITH s AS (
    SELECT maszyna, strftime(data, '%G-W%V') AS week,
           sum(tz) * 60 AS tz, sum(pp) * 60 AS pp,
           sum(CASE pzm WHEN 1 THEN pz WHEN 2 THEN pzv ELSE 0 END) * 60 AS pzloss,
           sum(CASE pzm WHEN 1 THEN 0 WHEN 2 THEN pz - pzv ELSE pz END) * 60 AS pzplanned,
           sum(pnp) * 60 AS pnp, sum(aw) * 60 AS aw, sum(ecp) * 60 AS ecp,
           sum(count) AS count, sum(braki) AS braki, count(*) AS rows
    FROM read_csv('${table.replaceAll("'", "''")}', delim = ';', header = true, decimal_separator = ',')
    GROUP BY ALL),
  t AS (SELECT *, tz - pp - pzplanned AS top FROM s),
  u AS (SELECT *, top - pzloss - pnp - aw AS td FROM t)
  SELECT maszyna, week, rows,
         100.0 * top / tz AS cop, 100.0 * td / top AS d, 100.0 * ecp / td AS w,
         100.0 * (count - braki) / count AS j,
         100.0 * (td / top) * (ecp / td) * ((count - braki) / count) AS oee,
         100.0 * (td / tz) * (ecp / td) * ((count - braki) / count) AS teep
  FROM u`;

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function main() {
  const instance = await DuckDBInstance.create(':memory:', { threads: '1' });
  const connection = await instance.connect();
  const folder = mkdtempSync(join(tmpdir(), 'duckdb-rollup-'));
  const out = join(folder, 'groups.csv');
  // wall time, and processor time (a shared machine's load weighs on it
  // less): ours from /usr/bin/time, DuckDB's from this process
  const ours = [], theirs = [], ourCpu = [], theirCpu = [];
  const timing = join(folder, 'time.txt');
  let rows;
  for (let r = 0; r < rounds; ++r) {
    let started = process.hrtime.bigint();
    execFileSync('/usr/bin/time', ['-f', '%U %S', '-o', timing, program, 'batch', table, '--group', 'maszyna',
      '--period', 'week', '--date', 'data', '--only-groups', '--threads', '1', '--out', out]);
    ours.push(Number(process.hrtime.bigint() - started) / 1e6);
    const [user, system] = readFileSync(timing, 'utf8').trim().split(/\s+/).slice(-2).map(Number);
    ourCpu.push((user + system) * 1000);
    started = process.hrtime.bigint();
    const cpu = process.cpuUsage();
    rows = (await connection.runAndReadAll(query)).getRowObjects();
    const used = process.cpuUsage(cpu);
    theirs.push(Number(process.hrtime.bigint() - started) / 1e6);
    theirCpu.push((used.user + used.system) / 1000);
  }

  // our group rows: week in the date column, machine in its own, the
  // figures COP D W J OEE TEEP after the 13 inputs
  const lines = readFileSync(out, 'utf8').trimEnd().split('\n');
  const header = lines[0].split(';');
  const at = (name) => header.indexOf(name);
  const figures = ['COP', 'D', 'W', 'J', 'OEE', 'TEEP'];
  const ourGroups = new Map();
  for (const line of lines.slice(1)) {
    const f = line.split(';');
    ourGroups.set(`${f[at('maszyna')]}|${f[at('data')]}`, figures.map((n) => Number(f[at(n)])));
  }
  rmSync(folder, { recursive: true });
  let worst = 0, worstAt = '';
  for (const row of rows) {
    const key = `${row.maszyna}|${row.week}`;
    const mine = ourGroups.get(key);
    if (!mine) {
      console.error(`duckdb-rollup: group ${key} is not among ours`);
      process.exit(1);
    }
    ['cop', 'd', 'w', 'j', 'oee', 'teep'].forEach((n, k) => {
      const diff = Math.abs(Number(row[n]) - mine[k]);
      if (diff > worst) [worst, worstAt] = [diff, `${key} ${figures[k]}: ${mine[k]} against ${row[n]}`];
    });
  }
  const same = rows.length === ourGroups.size && worst <= 0.006;  // two decimals of a float
  console.log(`groups: ${ourGroups.size} ours, ${rows.length} DuckDB's; largest difference of a figure: ` +
    `${worst.toFixed(4)} points${worstAt ? ` (${worstAt})` : ''}`);
  const ms = (v) => `${median(v).toFixed(0)} ms`;
  console.log(`medians of ${rounds}: oeecalc --threads 1 ${ms(ours)} (processor ${ms(ourCpu)}); ` +
    `DuckDB, 1 thread ${ms(theirs)} (processor ${ms(theirCpu)})`);
  console.log(`DuckDB / oeecalc: ${(median(theirs) / median(ours)).toFixed(2)} in wall time, ` +
    `${(median(theirCpu) / median(ourCpu)).toFixed(2)} in processor time`);
  if (!same) {
    console.error('duckdb-rollup: the figures differ');
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`duckdb-rollup: ${e.message}`);
  process.exit(1);
});
