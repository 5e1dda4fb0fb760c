#!/usr/bin/env node
// Writes the reference positions the astronomy-engine tests compare against
// (tests/astro/data/astro_oracle.tsv), computed with the npm packages
// astronomy-engine and astronomia (both MIT licence). The tests read the
// committed file; Node is only needed to make it again:
//
//   mkdir -p /tmp/oracle && (cd /tmp/oracle && npm install astronomy-engine astronomia)
//   NODE_PATH=/tmp/oracle/node_modules node tools/astro_oracle.js > tests/astro/data/astro_oracle.tsv
//
// Every Julian date is taken as universal time, as the program does. Rows,
// tab-separated, angles in degrees or hours as named:
//   helio   body jd  lon_deg lat_deg r_au          heliocentric, mean ecliptic and equinox of date
//   geo     body jd  ra_h dec_deg dist_au          geocentric and geometric (no light time, no
//                                                  aberration), true equator of date
//   moon    moon jd lat_deg lon_deg ra_h dec_deg geo_km
//                                                  topocentric direction (height 0, no aberration),
//                                                  true equator of date; geocentric distance
//   jupsat  moon jd  x y z                         jovicentric position (AU) in the mean ecliptic
//                                                  and equinox of B1950 (the frame the theory returns)
//   geosat  moon jd  ra_h dec_deg                  a Galilean satellite seen from the Earth's centre,
//                                                  geometric, true equator of date
//   satsat  moon jd  east_arcmin north_arcmin dist_au
//                                                  a satellite of Saturn beside its planet as seen
//                                                  from the Earth (astronomia's theory, light time
//                                                  included), and Saturn's distance
//   riseset star jd0 lat_deg lon_deg ra_h dec_deg rise_ut_h set_ut_h rise_az_deg set_az_deg
//                                                  a fixed direction of date; the first rise and set
//                                                  after jd0 (0h UT) with 34' of refraction;
//                                                  "always" or "never" in place of the four values

const A = require('astronomy-engine');

// The offset of a zone's clocks from universal time at a moment (ms), minutes.
const offsetMinutes = (zone, ms) => {
  const text = new Intl.DateTimeFormat('en-US', {timeZone: zone, timeZoneName: 'shortOffset'}).format(new Date(ms));
  const m = /GMT([+-])(\d+)(?::(\d+))?/.exec(text);
  return m ? (m[1] === '-' ? -1 : 1) * (Number(m[2]) * 60 + Number(m[3] || 0)) : 0;
};
// The local midnight (ms) that starts the zone's calendar day holding the moment.
const localMidnight = (zone, ms) => {
  const local = ms + offsetMinutes(zone, ms) * 60000;
  const midnightLocal = Math.floor(local / 86400000) * 86400000;
  const start = midnightLocal - offsetMinutes(zone, ms) * 60000;
  return midnightLocal - offsetMinutes(zone, start) * 60000;
};

// With --riseset2000 only the rise and set of catalogue objects (J2000 in,
// precessed by the oracle) are written, for the information panes' tests:
//   NODE_PATH=/tmp/oracle/node_modules node tools/astro_oracle.js --riseset2000 > tests/info/data/riseset_j2000.tsv
// Rows: riseset2000 name jd0 lat_deg lon_deg ra2000_h dec2000_deg rise_ut_h set_ut_h
// ("always" or "never" in place of the two times); the Sun, the Moon and Mars
// as body rows with the same columns but the J2000 position left 0.
// With --sunriseset only the Sun's rise and set (upper limb on the horizon,
// 34' of refraction) at a few places and dates, for the date screen's
// Sunrise and Sunset jumps:
//   NODE_PATH=/tmp/oracle/node_modules node tools/astro_oracle.js --sunriseset > tests/settings/data/sun_riseset.tsv
// Rows: sunriseset place jd0 lat_deg lon_deg rise_ut_h set_ut_h, the first
// rise and set after jd0 (0h UT), or "up" / "down" in place of both when
// the Sun stays above or below the horizon that whole UT day.
if (process.argv.includes('--sunriseset')) {
  const J2000_ = 2451545.0;
  const rows = [];
  const cases = [
    ['Greenwich', 51.4769, -0.0005, 2461389.5 /* 2026-12-15 */],
    ['CapeTown', -33.9249, 18.4241, 2460754.5 /* 2025-03-20 */],
    ['Tromso', 69.6492, 18.9553, 2460846.5 /* 2025-06-20: polar day */],
    ['Tromso', 69.6492, 18.9553, 2460737.5 /* 2025-03-03: a shallow crossing */],
  ];
  for (const [place, lat, lon, jd0] of cases) {
    const obs = new A.Observer(lat, lon, 0);
    const t0 = A.MakeTime(jd0 - J2000_);
    const rise = A.SearchRiseSet(A.Body.Sun, obs, +1, t0, 1);
    const set = A.SearchRiseSet(A.Body.Sun, obs, -1, t0, 1);
    const hours = (tt) => ((tt.ut - (jd0 - J2000_)) * 24).toFixed(6);
    let rest;
    if (rise && set) {
      rest = [hours(rise), hours(set)];
    } else {
      const eq = A.Equator(A.Body.Sun, t0.AddDays(0.5), obs, true, true);
      const alt = A.Horizon(t0.AddDays(0.5), obs, eq.ra, eq.dec, 'normal').altitude;
      rest = alt > 0 ? ['up', 'up'] : ['down', 'down'];
    }
    rows.push(['sunriseset', place, jd0.toFixed(5), lat.toFixed(4), lon.toFixed(4), ...rest].join('\t'));
  }
  process.stdout.write('# Made by tools/astro_oracle.js --sunriseset with astronomy-engine\n' + rows.join('\n') + '\n');
  process.exit(0);
}

// With --localmonth the rise and set of every local day of a month at places
// east and west of Greenwich, north and south, across changes of daylight
// saving (a day of 23 or 25 hours): for each day, from its local midnight (the
// zone's clock, as tzdata has it) to the next, the first time the centre of
// the Sun stands 0.833 degree below the horizon going up and going down, and
// that of the Moon (seen from the place) and of Mars 34' below it: the
// program's definitions, so that the times agree to seconds. None when that day
// has no such event.
//   NODE_PATH=/tmp/oracle/node_modules node tools/astro_oracle.js --localmonth > tests/astro/data/local_month_riseset.tsv
// Rows: day zone lat_deg lon_deg midnight_unix next_midnight_unix, then for
// each body  event body rise_unix rise_clock_min set_unix set_clock_min
// (clock minutes after that local midnight's 0:00; "none none" for an event
// the day lacks).
if (process.argv.includes('--localmonth')) {
  const bodies = [['sun', A.Body.Sun, -0.833], ['moon', A.Body.Moon, -34 / 60], ['mars', A.Body.Mars, -34 / 60]];
  const months = [
    // zone, lat, lon, year, month (1-12)
    ['Asia/Kolkata', 22.5726, 88.3639, 2026, 12],          // east, north
    ['America/Anchorage', 61.2181, -149.9003, 2027, 8],    // west, far north
    ['America/New_York', 40.7128, -74.006, 2026, 3],       // west; 2026-03-08 has 23 hours
    ['Pacific/Chatham', -43.9535, -176.5597, 2027, 4],     // +13:45 west of 180; 2027-04-04 has 25 hours
    ['Australia/Hobart', -42.8821, 147.3272, 2026, 10],    // east, south; 2026-10-04 has 23 hours
    ['America/Sao_Paulo', -23.5505, -46.6333, 2027, 6],    // west, south
  ];
  const rows = [];
  for (const [zone, lat, lon, year, month] of months) {
    const obs = new A.Observer(lat, lon, 0);
    const days = new Date(Date.UTC(year, month, 0)).getUTCDate();
    for (let day = 1; day <= days; ++day) {
      const midnight = localMidnight(zone, Date.UTC(year, month - 1, day, 12) - offsetMinutes(zone, Date.UTC(year, month - 1, day, 12)) * 60000);
      const next = localMidnight(zone, midnight + 26 * 3600000);
      rows.push(['day', zone, lat.toFixed(4), lon.toFixed(4), midnight / 1000, next / 1000].join('\t'));
      const t0 = A.MakeTime(new Date(midnight));
      for (const [name, body, altitude] of bodies) {
        const when = (dir) => {
          const t = A.SearchAltitude(body, obs, dir, t0, (next - midnight) / 86400000, altitude);
          if (!t || t.date.getTime() >= next) return ['none', 'none'];
          const ms = t.date.getTime();
          const clock = (ms + offsetMinutes(zone, ms) * 60000 - (midnight + offsetMinutes(zone, midnight) * 60000)) / 60000;
          return [(ms / 1000).toFixed(0), clock.toFixed(2)];
        };
        rows.push(['event', name, ...when(+1), ...when(-1)].join('\t'));
      }
    }
  }
  process.stdout.write('# Made by tools/astro_oracle.js --localmonth with astronomy-engine\n' + rows.join('\n') + '\n');
  process.exit(0);
}

// With --dstdays the rise and set of fixed directions of date (a point of
// light, 34' of refraction) on days whose clocks change, from the local
// midnight to the next (23 or 25 hours): New York 2026-03-08 and 2026-11-01,
// Hobart 2026-10-04 and Chatham 2027-04-04; 96 right ascensions a quarter hour
// apart at three declinations. Astronomy-engine's apparent sidereal time gives
// the hour angle; the first crossing going up and going down in the day, none
// when the day has none.
//   NODE_PATH=/tmp/oracle/node_modules node tools/astro_oracle.js --dstdays > tests/astro/data/dst_day_directions.tsv
// Rows: day zone lat_deg lon_deg midnight_unix next_midnight_unix, then
//   dir ra_h dec_deg rise_clock_min set_clock_min   ("none" for an event the day lacks)
if (process.argv.includes('--dstdays')) {
  const days = [
    // zone, lat, lon, local midnight of the day (found from its noon)
    ['America/New_York', 40.7128, -74.006, Date.UTC(2026, 2, 8, 5)],    // 23 hours
    ['America/New_York', 40.7128, -74.006, Date.UTC(2026, 10, 1, 4)],   // 25 hours
    ['Australia/Hobart', -42.8821, 147.3272, Date.UTC(2026, 9, 3, 14)], // 23 hours
    ['Pacific/Chatham', -43.9535, -176.5597, Date.UTC(2027, 3, 3, 10, 15)], // 25 hours
  ];
  const rows = [];
  const sinH0 = Math.sin(-34 / 60 * Math.PI / 180);
  for (const [zone, lat, lon, midnight] of days) {
    const next = (() => {  // the next local midnight: the clock reads 0:00 again
      let ms = midnight + 22 * 3600000;
      while ((ms + offsetMinutes(zone, ms) * 60000) % 86400000 !== 0) ms += 15 * 60000;
      return ms;
    })();
    if ((midnight + offsetMinutes(zone, midnight) * 60000) % 86400000 !== 0) throw new Error('not a midnight: ' + zone);
    rows.push(['day', zone, lat.toFixed(4), lon.toFixed(4), midnight / 1000, next / 1000].join('\t'));
    const phi = lat * Math.PI / 180;
    const clock = (ms) => (ms + offsetMinutes(zone, ms) * 60000 - (midnight + offsetMinutes(zone, midnight) * 60000)) / 60000;
    for (const dec of [-20, 15, 40]) {
      const delta = dec * Math.PI / 180;
      for (let k = 0; k < 96; ++k) {
        const ra = k / 4;
        const f = (t) => {
          const ha = (A.SiderealTime(t) + lon / 15 - ra) * 15 * Math.PI / 180;
          return Math.sin(phi) * Math.sin(delta) + Math.cos(phi) * Math.cos(delta) * Math.cos(ha) - sinH0;
        };
        const t0 = A.MakeTime(new Date(midnight)), span = (next - midnight) / 86400000;
        let rise = 'none', set = 'none';
        const step = 10 / 1440;
        for (let d = 0; d < span && (rise === 'none' || set === 'none'); d += step) {
          const a = t0.AddDays(d), b = t0.AddDays(Math.min(d + step, span));
          const fa = f(a), fb = f(b);
          if ((fa < 0) === (fb < 0)) continue;
          const up = fa < 0;
          const t = A.Search(up ? f : (x) => -f(x), a, b, {dt_tolerance_seconds: 0.1});
          if (t.date.getTime() >= next) continue;
          if (up && rise === 'none') rise = clock(t.date.getTime()).toFixed(2);
          if (!up && set === 'none') set = clock(t.date.getTime()).toFixed(2);
        }
        rows.push(['dir', ra.toFixed(2), dec, rise, set].join('\t'));
      }
    }
  }
  process.stdout.write('# Made by tools/astro_oracle.js --dstdays with astronomy-engine\n' + rows.join('\n') + '\n');
  process.exit(0);
}

// With --sunyear the Sun's rise and set of every local day of a year at places
// beyond the polar circles, for the date screen's Sunrise and Sunset: Tromsø
// and Vadsø (midnight sun and polar night, Central European clocks), Inuvik
// (North American mountain time) and McMurdo (New Zealand's clocks, which
// change in the southern spring and autumn), from 2026-07-01 to 2027-06-30. For each day, from its local midnight (the zone's
// clock, as tzdata has it) to the next, the first time the centre of the Sun
// stands 0.833 degree below the horizon going up and going down (the
// program's definition); none when that day has no such event.
//   NODE_PATH=/tmp/oracle/node_modules node tools/astro_oracle.js --sunyear > tests/settings/data/sun_local_year.tsv
// Rows: sunday zone lat_deg lon_deg midnight_unix next_midnight_unix rise_unix set_unix sky
// ("none" for an event the day lacks; sky is "crosses" when the day has an
// event, else "up" or "down": above or below that altitude all day).
if (process.argv.includes('--sunyear')) {
  const places = [
    ['Europe/Oslo', 69.6492, 18.9553],         // Tromsø
    ['Europe/Oslo', 70.0744, 29.7487],         // Vadsø: 2027-01-17 has 16 minutes of Sun, between two half hours
    ['America/Inuvik', 68.3607, -133.723],     // Mountain time; 2026-12-05 has 23 minutes of Sun
    ['Antarctica/McMurdo', -77.8463, 166.6683],
  ];
  const rows = [];
  for (const [zone, lat, lon] of places) {
    const obs = new A.Observer(lat, lon, 0);
    const end = Date.UTC(2027, 6, 1, 12) - offsetMinutes(zone, Date.UTC(2027, 6, 1, 12)) * 60000;
    let midnight = localMidnight(zone, Date.UTC(2026, 6, 1, 12) - offsetMinutes(zone, Date.UTC(2026, 6, 1, 12)) * 60000);
    while (midnight < localMidnight(zone, end)) {
      const next = localMidnight(zone, midnight + 26 * 3600000);
      const t0 = A.MakeTime(new Date(midnight));
      const when = (dir) => {
        const t = A.SearchAltitude(A.Body.Sun, obs, dir, t0, (next - midnight) / 86400000, -0.833);
        return t && t.date.getTime() < next ? (t.date.getTime() / 1000).toFixed(0) : 'none';
      };
      const rise = when(+1), set = when(-1);
      let sky = 'crosses';
      if (rise === 'none' && set === 'none') {
        const noon = t0.AddDays((next - midnight) / 172800000);
        const eq = A.Equator(A.Body.Sun, noon, obs, true, true);
        sky = A.Horizon(noon, obs, eq.ra, eq.dec, null).altitude > -0.833 ? 'up' : 'down';
      }
      rows.push(['sunday', zone, lat.toFixed(4), lon.toFixed(4), midnight / 1000, next / 1000, rise, set, sky].join('\t'));
      midnight = next;
    }
  }
  process.stdout.write('# Made by tools/astro_oracle.js --sunyear with astronomy-engine\n' + rows.join('\n') + '\n');
  process.exit(0);
}

// With --localday the rise and set of the user's own calendar day: at four
// cities east and west of Greenwich, in the morning and in the evening of
// their clocks, the first rise and set after the local midnight of that day
// (its zone's clock, as tzdata has it) of the Sun and the Moon (upper limb,
// 34' of refraction) and of Sirius (34'):
//   NODE_PATH=/tmp/oracle/node_modules node tools/astro_oracle.js --localday > tests/app/data/local_day_riseset.tsv
// Rows: localday zone moment_unix lat_deg lon_deg midnight_unix, then for
// each body  event body rise_unix set_unix  ("none" for an event the day lacks).
if (process.argv.includes('--localday')) {
  A.DefineStar(A.Body.Star1, 6.752477, -16.716117, 8.6);  // Sirius, J2000
  const cases = [
    // zone, local clock time, the city
    ['Asia/Tokyo', Date.UTC(2012, 4, 20, 22, 30), 35.6895, 139.6917],       // 2012-05-21 07:30 JST
    ['Asia/Tokyo', Date.UTC(2012, 4, 21, 12, 0), 35.6895, 139.6917],        // 21:00 JST
    ['Australia/Sydney', Date.UTC(2012, 4, 20, 21, 30), -33.8688, 151.2093], // 2012-05-21 07:30 AEST
    ['Australia/Sydney', Date.UTC(2012, 4, 21, 11, 0), -33.8688, 151.2093],  // 21:00 AEST
    ['America/New_York', Date.UTC(2012, 4, 21, 11, 30), 40.7128, -74.006],  // 07:30 EDT
    ['America/New_York', Date.UTC(2012, 4, 22, 1, 0), 40.7128, -74.006],    // 21:00 EDT
    ['America/Los_Angeles', Date.UTC(2012, 4, 21, 14, 30), 34.0522, -118.2437], // 07:30 PDT
    ['America/Los_Angeles', Date.UTC(2012, 4, 22, 4, 0), 34.0522, -118.2437],   // 21:00 PDT
  ];
  const rows = [];
  for (const [zone, ms, lat, lon] of cases) {
    const midnight = localMidnight(zone, ms);
    rows.push(['localday', zone, ms / 1000, lat.toFixed(4), lon.toFixed(4), midnight / 1000].join('\t'));
    const obs = new A.Observer(lat, lon, 0);
    const t0 = A.MakeTime(new Date(midnight));
    for (const [name, body] of [['sun', A.Body.Sun], ['moon', A.Body.Moon], ['sirius', A.Body.Star1]]) {
      const when = (dir) => {
        const t = A.SearchRiseSet(body, obs, dir, t0, 1);
        return t && t.date.getTime() < midnight + 86400000 ? (t.date.getTime() / 1000).toFixed(0) : 'none';
      };
      rows.push(['event', name, when(+1), when(-1)].join('\t'));
    }
  }
  process.stdout.write('# Made by tools/astro_oracle.js --localday with astronomy-engine\n' + rows.join('\n') + '\n');
  process.exit(0);
}

if (process.argv.includes('--riseset2000')) {
  const J2000_ = 2451545.0;
  const t = (jd) => A.MakeTime(jd - J2000_);
  const rows = [];
  const objects = [
    // name, ra_h, dec_deg (J2000): M42 and M31 as the Messier list has them, the stars from the BSC.
    ['M42', 1.462913162405997 * 12 / Math.PI, -0.09406839854568326 * 180 / Math.PI],
    ['M31', 0.18648115837037746 * 12 / Math.PI, 0.7202828378876265 * 180 / Math.PI],
    ['Betelgeuse', 5 + 55 / 60 + 10.3 / 3600, 7 + 24 / 60 + 25 / 3600],
    ['Sirius', 6 + 45 / 60 + 8.9 / 3600, -(16 + 42 / 60 + 58 / 3600)],
    ['Polaris', 2 + 31 / 60 + 48.7 / 3600, 89 + 15 / 60 + 51 / 3600],
  ];
  const sites = [['Paris', 48.8566, 2.3522], ['Sydney', -33.8688, 151.2093]];
  const days = [2433447.5 /* 1950-06-15 */, 2460676.5 /* 2025-01-01 */, 2460842.5 /* 2025-06-16 */];
  const out2 = (name, jd0, lat, lon, ra, dec, rest) =>
    rows.push(['riseset2000', name, jd0.toFixed(5), lat.toFixed(4), lon.toFixed(4), ra.toFixed(9), dec.toFixed(9), ...rest].join('\t'));
  for (const jd0 of days) {
    for (const [, lat, lon] of sites) {
      const obs = new A.Observer(lat, lon, 0);
      const t0 = t(jd0);
      const search = (body) => [A.SearchRiseSet(body, obs, +1, t0, 1), A.SearchRiseSet(body, obs, -1, t0, 1)];
      const hours = (tt) => ((tt.ut - (jd0 - J2000_)) * 24).toFixed(6);
      for (const [name, ra, dec] of objects) {
        A.DefineStar(A.Body.Star1, ra, dec, 1000);
        const [rise, set] = search(A.Body.Star1);
        if (rise && set) {
          out2(name, jd0, lat, lon, ra, dec, [hours(rise), hours(set)]);
        } else {
          const eq = A.Equator(A.Body.Star1, t0, obs, true, false);
          const alt = A.Horizon(t0, obs, eq.ra, eq.dec, null).altitude;
          out2(name, jd0, lat, lon, ra, dec, [alt > 0 ? 'always' : 'never']);
        }
      }
      for (const body of ['Sun', 'Moon', 'Mars']) {
        const [rise, set] = search(A.Body[body]);
        out2(body, jd0, lat, lon, 0, 0, [rise ? hours(rise) : 'none', set ? hours(set) : 'none']);
      }
    }
  }
  process.stdout.write('# Made by tools/astro_oracle.js --riseset2000 with astronomy-engine\n' + rows.join('\n') + '\n');
  process.exit(0);
}

const J2000 = 2451545.0;
const time = (jd) => A.MakeTime(jd - J2000);
const deg = (r) => (r * 180) / Math.PI;
const fmt = (x, digits = 9) => x.toFixed(digits);
const out = [];
const row = (...fields) => out.push(fields.join('\t'));

// Dates from 1900 to 2100, some at odd times of day.
const dates = [
  2415020.5,    // 1900-01-01 0h
  2424151.25,   // 1925-01-01 18h
  2433447.5,    // 1950-06-15 0h
  2446896.30625,// 1987-04-10 19:21
  2451545.0,    // 2000-01-01 12h
  2456613.75,   // 2013-11-17 6h
  2460389.5,    // 2024-03-20 0h
  2469320.5,    // 2050-09-01 0h
  2477554.9,    // 2073-02-05 9:36
  2488068.5,    // 2100-12-31 0h
];

const planets = ['Mercury', 'Venus', 'Earth', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Pluto'];

// Mean ecliptic of date: the true ecliptic of date less the nutation in longitude.
function meanEclipticOfDate(vecEqj, t) {
  const eqd = A.RotateVector(A.Rotation_EQJ_EQD(t), vecEqj);
  const ect = A.RotateVector(A.Rotation_EQD_ECT(t), eqd);
  const s = A.SphereFromVector(ect);
  let lon = s.lon - A.e_tilt(t).dpsi / 3600;
  lon = ((lon % 360) + 360) % 360;
  return { lon, lat: s.lat, dist: s.dist };
}

function equatorOfDate(vecEqj, t) {
  const eqd = A.RotateVector(A.Rotation_EQJ_EQD(t), vecEqj);
  return A.EquatorFromVector(eqd);
}

for (const jd of dates) {
  const t = time(jd);
  const earth = A.HelioVector(A.Body.Earth, t);
  for (const name of planets) {
    const v = A.HelioVector(A.Body[name], t);
    const s = meanEclipticOfDate(v, t);
    row('helio', name.toLowerCase(), fmt(jd, 5), fmt(s.lon), fmt(s.lat), fmt(s.dist));
  }
  for (const name of ['Sun', ...planets.filter((p) => p !== 'Earth')]) {
    const v = A.HelioVector(A.Body[name], t);
    const g = new A.Vector(v.x - earth.x, v.y - earth.y, v.z - earth.z, t);
    const e = equatorOfDate(g, t);
    row('geo', name.toLowerCase(), fmt(jd, 5), fmt(e.ra), fmt(e.dec), fmt(e.dist));
  }
}

// The Moon from three places.
const places = [
  [48.8566, 2.3522],
  [-33.8688, 151.2093],
  [0.18, -78.47],
];
dates.forEach((jd, i) => {
  for (const [lat, lon] of places) {
    const t = time(jd);
    const obs = new A.Observer(lat, lon, 0);
    const e = A.Equator(A.Body.Moon, t, obs, true, false);
    const geoKm = A.GeoMoon(t).Length() * A.KM_PER_AU;
    row('moon', 'moon', fmt(jd, 5), fmt(lat, 4), fmt(lon, 4), fmt(e.ra), fmt(e.dec), fmt(geoKm, 3));
  }
});

// Galilean satellites, jovicentric, turned into the B1950 mean ecliptic.
const B1950 = 2433282.4235;
const tB = time(B1950);
const obliquityB1950 = (23.4457889 * Math.PI) / 180;
function toEclipticB1950(v) {
  const eq = A.RotateVector(A.Rotation_EQJ_EQD(tB), v);
  const c = Math.cos(obliquityB1950), s = Math.sin(obliquityB1950);
  return [eq.x, c * eq.y + s * eq.z, -s * eq.y + c * eq.z];
}
for (const jd of dates) {
  const m = A.JupiterMoons(time(jd));
  for (const name of ['io', 'europa', 'ganymede', 'callisto']) {
    const p = toEclipticB1950(new A.Vector(m[name].x, m[name].y, m[name].z, time(jd)));
    row('jupsat', name, fmt(jd, 5), fmt(p[0], 12), fmt(p[1], 12), fmt(p[2], 12));
  }
}

// The Galilean satellites seen from the Earth.
for (const jd of dates) {
  const t = time(jd);
  const earth = A.HelioVector(A.Body.Earth, t);
  const jup = A.HelioVector(A.Body.Jupiter, t);
  const m = A.JupiterMoons(t);
  for (const name of ['io', 'europa', 'ganymede', 'callisto']) {
    const g = new A.Vector(jup.x + m[name].x - earth.x, jup.y + m[name].y - earth.y, jup.z + m[name].z - earth.z, t);
    const e = equatorOfDate(g, t);
    row('geosat', name, fmt(jd, 5), fmt(e.ra, 10), fmt(e.dec, 10));
  }
}

// Saturn's eight major satellites beside the planet (astronomia).
{
  const M = require('astronomia');
  const data = require('astronomia/data').default;
  const earthV = new M.planetposition.Planet(data.vsop87Bearth);
  const saturnV = new M.planetposition.Planet(data.vsop87Bsaturn);
  const names = ['mimas', 'enceladus', 'tethys', 'dione', 'rhea', 'titan', 'hyperion', 'iapetus'];
  for (const jd of dates) {
    const t = time(jd);
    const jde = t.tt + J2000;
    const pos = M.saturnmoons.positions(jde, earthV, saturnV);
    const P = M.saturnring.ring(jde, earthV, saturnV)[3];
    const dist = A.GeoVector(A.Body.Saturn, t, false).Length();
    const radiusArcmin = (60268 / (dist * A.KM_PER_AU)) * (180 / Math.PI) * 60;
    names.forEach((name, i) => {
      const X = pos[i].x, Y = pos[i].y;  // Saturn radii; X west along the equator, Y to its north
      const east = (-X * Math.cos(P) + Y * Math.sin(P)) * radiusArcmin;
      const north = (X * Math.sin(P) + Y * Math.cos(P)) * radiusArcmin;
      row('satsat', name, fmt(jd, 5), fmt(east, 6), fmt(north, 6), fmt(dist));
    });
  }
}

// Rise and set of fixed directions of date at three latitudes: one where the
// direction rises and sets, one where it never sets, one where it never rises.
const riseCases = [
  // jd0, lat, lon, ra_h, dec_deg
  [2451544.5, 48.8566, 2.3522, 6.75, -16.7],   // Sirius-like, Paris, 2000-01-01
  [2451544.5, 78.2, 15.6, 6.75, -16.7],        // never rises at Svalbard
  [2451544.5, -33.8688, 151.2093, 6.75, -16.7],// rises and sets at Sydney
  [2460389.5, 48.8566, 2.3522, 2.53, 89.26],   // Polaris-like, never sets
  [2460389.5, -33.8688, 151.2093, 2.53, 89.26],// never rises in the south
  [2460389.5, 0.18, -78.47, 14.26, 19.18],     // Arcturus-like near the equator
  [2460389.5, 40.0, -105.0, 18.62, 38.78],     // Vega-like, Colorado
  [2469320.5, 64.1, -21.9, 12.0, 0.0],         // equator of the sky, Reykjavik
  [2433447.5, -45.0, 170.0, 20.0, -60.0],      // circumpolar in the south
];
const HOURS = 24;
for (const [jd0, lat, lon, raH, decDeg] of riseCases) {
  const t0 = time(jd0);
  // The star is given in J2000 coordinates: carry the direction of date back.
  const vDate = A.VectorFromSphere(new A.Spherical(decDeg, raH * 15, 1000), t0);
  const vJ2000 = A.RotateVector(A.Rotation_EQD_EQJ(t0), vDate);
  const eqj = A.EquatorFromVector(vJ2000);
  A.DefineStar(A.Body.Star1, eqj.ra, eqj.dec, 1000);
  const obs = new A.Observer(lat, lon, 0);
  const rise = A.SearchRiseSet(A.Body.Star1, obs, +1, t0, 1);
  const set = A.SearchRiseSet(A.Body.Star1, obs, -1, t0, 1);
  const head = ['riseset', 'star', fmt(jd0, 5), fmt(lat, 4), fmt(lon, 4), fmt(raH, 6), fmt(decDeg, 6)];
  if (!rise || !set) {
    const hor = A.Horizon(t0, obs, raH, decDeg, null);
    row(...head, hor.altitude > 0 ? 'always' : 'never');
    continue;
  }
  const az = (tt) => A.Horizon(tt, obs, raH, decDeg, null).azimuth;
  const ut = (tt) => (tt.ut - (jd0 - J2000)) * HOURS;
  row(...head, fmt(ut(rise), 6), fmt(ut(set), 6), fmt(az(rise), 6), fmt(az(set), 6));
}

const fs = require('fs');
const path = require('path');
const pkg = JSON.parse(fs.readFileSync(path.join(path.dirname(require.resolve('astronomy-engine')), 'package.json')));
const pkg2 = JSON.parse(fs.readFileSync(path.join(path.dirname(require.resolve('astronomia')), '..', 'package.json')));
process.stdout.write('# Made by tools/astro_oracle.js with astronomy-engine ' + pkg.version + ' and astronomia ' +
  pkg2.version + '\n' + out.join('\n') + '\n');
