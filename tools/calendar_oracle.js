#!/usr/bin/env node
// Writes the calendar dates the date tests compare against
// (tests/platform/data/calendar_oracle.tsv), computed with the npm package
// astronomia (MIT licence), whose julian module follows Meeus, Astronomical
// Algorithms, chapter 7: the Julian calendar before JD 2299160.5 (1582
// October 15), the Gregorian calendar from then, astronomical year numbering.
// The tests read the committed file; Node is only needed to make it again:
//
//   mkdir -p /tmp/oracle && (cd /tmp/oracle && npm install astronomia)
//   NODE_PATH=/tmp/oracle/node_modules node tools/calendar_oracle.js > tests/platform/data/calendar_oracle.tsv
//
// Rows, tab-separated: "day", the day's number since 1970-01-01 (its 0h UT
// is JD number + 2440587.5), then its year, month and day.
'use strict';
const { julian } = require('astronomia');

const kUnixEpochJD = 2440587.5;
const days = new Set();
const add = (n) => days.add(n);
// Whole windows where the calendars part or their leap rules differ.
const windowAround = (jd, before, after) => {
  const centre = Math.round(jd - kUnixEpochJD);
  for (let n = centre - before; n <= centre + after; ++n) add(n);
};
const jdOf = (y, m, d) => julian.CalendarToJD(y, m, d, !julian.isCalendarGregorian(y, m, d));
windowAround(jdOf(1582, 10, 15), 75, 90); // the reform
for (const [y, m, d] of [
  [-4712, 1, 1], [-1, 3, 1], [0, 1, 1], [0, 3, 1], [1, 1, 1], [4, 3, 1], [100, 3, 1], [1000, 3, 1], [1000, 6, 1],
  [1500, 3, 1], [1600, 3, 1], [1700, 3, 1], [1900, 3, 1], [2000, 3, 1], [2100, 3, 1], [9999, 12, 31],
]) {
  windowAround(jdOf(y, m, d), y === -4712 ? 0 : 40, 40);
}
// And a day every 997 from JD 0 to the year 2500.
for (let jd = 0.5; jd < 2634167; jd += 997) add(Math.round(jd - kUnixEpochJD));

process.stdout.write('# calendar dates of day numbers (astronomia julian.JDToCalendar, Julian before 1582-10-15)\n');
for (const n of [...days].sort((a, b) => a - b)) {
  const jd = n + kUnixEpochJD;
  const c = julian.JDToCalendar(jd, !julian.isJDCalendarGregorian(jd));
  process.stdout.write(`day\t${n}\t${c.year}\t${c.month}\t${Math.floor(c.day)}\n`);
}
