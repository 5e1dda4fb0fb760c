#!/usr/bin/env node
// Writes the reference places the whole-program snapshot tests compare
// against (tests/app/data/sky_oracle.tsv), computed with the npm package
// astronomy-engine (MIT licence). The tests read the committed file; Node is
// only needed to make it again:
//
//   mkdir -p /tmp/oracle && (cd /tmp/oracle && npm install astronomy-engine)
//   NODE_PATH=/tmp/oracle/node_modules node tools/sky_snapshot_oracle.js > tests/app/data/sky_oracle.tsv
//
// Julian dates are universal time. Directions are topocentric (height 0),
// true equator of date, without aberration or refraction. Rows,
// tab-separated:
//   place  body jd lat_deg lon_deg ra_h dec_deg
// Betelgeuse is the star file's J2000 position, M31 messier.plist's.

const A = require('astronomy-engine');

const J2000 = 2451545.0;
const paris = [48.8566, 2.3522];
A.DefineStar(A.Body.Star1, 5.9195266643977655, 7.407100162744568, 1000);
A.DefineStar(A.Body.Star2, 0.7123055555555555, 41.26916666666666, 2.5e6);
const rows = [
  // 2025-01-01 21:00 UT: Orion in the south-east.
  ['Betelgeuse', A.Body.Star1, 2460677.375],
  // 2025-01-03 18:00 UT: a crescent Moon beside Venus.
  ['Moon', A.Body.Moon, 2460679.25],
  ['Sun', A.Body.Sun, 2460679.25],
  ['Venus', A.Body.Venus, 2460679.25],
  // 2025-01-01 21:00 UT: the Andromeda galaxy high in the west.
  ['M31', A.Body.Star2, 2460677.375],
];
const out = [];
for (const [name, body, jd] of rows) {
  const observer = new A.Observer(paris[0], paris[1], 0);
  const eq = A.Equator(body, A.MakeTime(jd - J2000), observer, true, false);
  out.push(['place', name, jd, paris[0], paris[1], eq.ra.toFixed(9), eq.dec.toFixed(9)].join('\t'));
}
console.log(out.join('\n'));
