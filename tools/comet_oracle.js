#!/usr/bin/env node
// Writes the reference places the comet tests compare against
// (tests/layers/data/comet_oracle.tsv): the comets of NonperiodicComets.plist
// on parabolic orbits (JPL's J2000 ecliptic elements), the Earth from the npm
// package astronomy-engine (MIT licence), light time included, seen from the
// Earth's centre on the true equator of date. The tests read the committed
// file; Node is only needed to make it again:
//
//   mkdir -p /tmp/oracle && (cd /tmp/oracle && npm install astronomy-engine)
//   NODE_PATH=/tmp/oracle/node_modules node tools/comet_oracle.js > tests/layers/data/comet_oracle.tsv
//
// Rows, tab-separated: comet  jd  ra_h  dec_deg  distance_au

const A = require('astronomy-engine');

const J2000 = 2451545.0;
const GAUSS_K = 0.01720209895;
const LIGHT_DAYS_PER_AU = 0.0057755183;
const rad = (d) => (d * Math.PI) / 180;

const comets = [
  { name: 'C/2020 F3 (NEOWISE)', T: 2459034.17890, q: 0.294651, w: 37.27866, node: 61.01043, i: 128.93750 },
  { name: 'C/2023 A3 (Tsuchinshan-ATLAS)', T: 2460581.23798, q: 0.391450, w: 308.48893, node: 21.55904, i: 139.11387 },
];

// Barker's equation solved in closed form: the true anomaly of a parabola.
function helioEcliptic(c, jd) {
  const W = (3 * GAUSS_K * (jd - c.T)) / Math.sqrt(2 * c.q * c.q * c.q);
  const Y = Math.cbrt(W / 2 + Math.sqrt((W * W) / 4 + 1));
  const tanHalfNu = Y - 1 / Y;
  const nu = 2 * Math.atan(tanHalfNu);
  const r = c.q * (1 + tanHalfNu * tanHalfNu);
  const u = rad(c.w) + nu;
  const O = rad(c.node), I = rad(c.i);
  return [
    r * (Math.cos(O) * Math.cos(u) - Math.sin(O) * Math.sin(u) * Math.cos(I)),
    r * (Math.sin(O) * Math.cos(u) + Math.cos(O) * Math.sin(u) * Math.cos(I)),
    r * Math.sin(u) * Math.sin(I),
  ];
}

function place(c, jd) {
  const t = A.MakeTime(jd - J2000);
  const earth = A.HelioVector(A.Body.Earth, t);
  const toEqj = A.Rotation_ECL_EQJ();
  let lt = 0;
  let geo;
  for (let k = 0; k < 5; ++k) {
    const e = helioEcliptic(c, jd - lt);
    const v = A.RotateVector(toEqj, new A.Vector(e[0], e[1], e[2], t));
    geo = new A.Vector(v.x - earth.x, v.y - earth.y, v.z - earth.z, t);
    lt = geo.Length() * LIGHT_DAYS_PER_AU;
  }
  const ofDate = A.RotateVector(A.Rotation_EQJ_EQD(t), geo);
  const eq = A.EquatorFromVector(ofDate);
  return [eq.ra, eq.dec, eq.dist];
}

const out = [];
for (const c of comets) {
  for (const dt of [-30, 0, 15, 60]) {
    const jd = c.T + dt;
    const [ra, dec, dist] = place(c, jd);
    out.push([c.name, jd.toFixed(5), ra.toFixed(6), dec.toFixed(5), dist.toFixed(6)].join('\t'));
  }
}
process.stdout.write(out.join('\n') + '\n');
