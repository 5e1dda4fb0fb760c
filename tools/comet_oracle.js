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
//
// With --magnitudes it writes tests/layers/data/comet_magnitude_oracle.tsv
// instead: C/2023 A3's distances from the Sun and the Earth (astronomy-engine's
// Earth, geometric) and its phase angle at the times of total magnitudes
// reported to the IAU Central Bureau (CBET 5404, 5445 and 5468), with each
// reported magnitude. Rows: jd  r_au  delta_au  phase_deg  observed_mag  cbet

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

// Total magnitudes of C/2023 A3 reported to the Central Bureau: 2024 UT
// [month, day], magnitude, telegram.
const observed = [
  [1, 7.26, 12.7, 5404], [1, 20.23, 13.2, 5404], [4, 8.90, 10.6, 5404], [4, 11.19, 10.7, 5404],
  [4, 28.12, 10.0, 5404], [4, 30.99, 10.7, 5404], [5, 3.52, 10.5, 5404], [5, 6.95, 10.9, 5404],
  [5, 22.81, 10.5, 5404], [5, 29.93, 10.9, 5404], [5, 31.94, 10.1, 5404], [6, 1.94, 11.0, 5404],
  [6, 4.50, 10.6, 5404], [6, 6.82, 10.2, 5404], [6, 10.94, 10.8, 5404], [6, 13.88, 10.7, 5404],
  [7, 21.99, 9.4, 5445], [7, 24.90, 9.3, 5445], [7, 25.91, 9.5, 5445], [8, 9.00, 8.7, 5445], [8, 10.90, 8.6, 5445],
  [10, 3.18, 1.6, 5468], [10, 4.19, 1.3, 5468], [10, 6.23, 1.1, 5468], [10, 12.40, 0.0, 5468],
  [10, 13.38, -0.1, 5468], [10, 13.41, 1.2, 5468], [10, 15.37, 1.1, 5468], [10, 16.42, 2.9, 5468],
  [10, 17.38, 2.4, 5468],
];

function magnitudeRows() {
  const c = comets[1];
  const rows = [];
  for (const [month, day, mag, cbet] of observed) {
    const jd = Date.UTC(2024, month - 1, 1) / 86400000 + 2440587.5 + (day - 1);
    const t = A.MakeTime(jd - J2000);
    const earth = A.RotateVector(A.Rotation_EQJ_ECL(), A.HelioVector(A.Body.Earth, t));
    const h = helioEcliptic(c, jd);
    const g = [h[0] - earth.x, h[1] - earth.y, h[2] - earth.z];
    const r = Math.hypot(h[0], h[1], h[2]), delta = Math.hypot(g[0], g[1], g[2]);
    const phase = (Math.acos((h[0] * g[0] + h[1] * g[1] + h[2] * g[2]) / (r * delta)) * 180) / Math.PI;
    rows.push([jd.toFixed(5), r.toFixed(5), delta.toFixed(5), phase.toFixed(1), mag.toFixed(1), cbet].join('\t'));
  }
  return rows;
}

if (process.argv.includes('--magnitudes')) {
  process.stdout.write(magnitudeRows().join('\n') + '\n');
  process.exit(0);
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
