#!/usr/bin/env node
// Writes the reference places of a few catalogue stars in the local sky
// (tests/layers/data/star_oracle.tsv), computed with the npm package
// astronomy-engine (MIT licence) from the stars' J2000 positions as the star
// file stores them. The tests read the committed file; Node is only needed
// to make it again:
//
//   mkdir -p /tmp/oracle && (cd /tmp/oracle && npm install astronomy-engine)
//   NODE_PATH=/tmp/oracle/node_modules node tools/star_oracle.js > tests/layers/data/star_oracle.tsv
//
// Julian dates are universal time. Precession and nutation to the true
// equator of date, no aberration, no refraction. Rows, tab-separated:
//   horizon  name hd jd lat_deg lon_deg ra_j2000_h dec_j2000_deg alt_deg az_deg

const A = require('astronomy-engine');

const J2000 = 2451545.0;
// J2000 positions of the star file's records (from their float positions).
const stars = [
  ['Betelgeuse', 39801, 5.9195266643977655, 7.407100162744568],
  ['Sirius', 48915, 6.752479997758507, -16.716100291035445],
  ['Polaris', 8890, 2.530300066175814, 89.26410000125685],
];
const places = [
  ['Paris', 48.8566, 2.3522],
];
// 1950-01-01 21:00 UT and 2025-01-01 21:00 UT
const dates = [2433283.375, 2460677.375];

const out = [];
for (const [name, hd, raH, decDeg] of stars) {
  A.DefineStar(A.Body.Star1, raH, decDeg, 1000);
  for (const [, lat, lon] of places) {
    const observer = new A.Observer(lat, lon, 0);
    for (const jd of dates) {
      const t = A.MakeTime(jd - J2000);
      const eq = A.Equator(A.Body.Star1, t, observer, true, false);
      const hor = A.Horizon(t, observer, eq.ra, eq.dec, null);
      out.push(['horizon', name, hd, jd, lat, lon, raH.toFixed(9), decDeg.toFixed(9), hor.altitude.toFixed(6),
                hor.azimuth.toFixed(6)].join('\t'));
    }
  }
}
console.log(out.join('\n'));
