#!/usr/bin/env node
// Writes the reference tilts of Saturn's rings seen from the Earth that the
// 3-D solar system's ring test compares against
// (tests/solar3d/data/saturn_ring_tilt.tsv), computed with the npm package
// astronomy-engine (MIT licence). The test reads the committed file; Node is
// only needed to make it again:
//
//   mkdir -p /tmp/oracle && (cd /tmp/oracle && npm install astronomy-engine)
//   NODE_PATH=/tmp/oracle/node_modules node tools/ring_tilt_oracle.js > tests/solar3d/data/saturn_ring_tilt.tsv
//
// Rows, tab-separated: jd (taken as universal time) and ring_tilt_deg, the
// engine's Illumination('Saturn').ring_tilt as it reports it.

const fs = require('fs');
const path = require('path');
const A = require('astronomy-engine');

const J2000 = 2451545.0;
const dates = [2433282.5, 2442413.5, 2451545.0, 2452640.5, 2455000.5, 2455800.5, 2458000.5, 2460389.5,
               2462000.5, 2469807.5];
const out = [`# Made by tools/ring_tilt_oracle.js with astronomy-engine ${JSON.parse(fs.readFileSync(path.join(path.dirname(require.resolve('astronomy-engine')), 'package.json'))).version}`];
for (const jd of dates) {
  const il = A.Illumination('Saturn', A.MakeTime(jd - J2000));
  out.push(`${jd}\t${il.ring_tilt.toFixed(4)}`);
}
console.log(out.join('\n'));
