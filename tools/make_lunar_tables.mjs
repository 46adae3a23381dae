// Writes the lunar calendar tables the app reads (assets/calendar/lunar_calendar.bin)
// from the pinned npm kits: lunar-javascript for the lunar months with their
// leap months, the solar terms, the month stem-branch cycle and the festivals,
// chinese-days for the statutory days off and adjusted working days.
//
//   node make_lunar_tables.mjs --out <file>         the table file
//   node make_lunar_tables.mjs --reference <file>   one line per day with what
//                                                   the kit says (for the tests)
//
// Table file, little-endian (read by app/utils/lunar/lunar_calendar.cpp):
//   "TLC1"
//   u32 firstJdn, u32 lastJdn            solar days covered (Julian day numbers)
//   u16 n, n × (u8 len, UTF-8 bytes)     names: 24 solar terms from 小寒, then
//                                        festival and holiday names
//   u16 n, n × (i16 year, u32 newYearJdn, u8 leapMonth (0: none),
//               u16 bits: bit i set = the i-th month of the year has 30 days)
//   u32 endJdn                           the day after the last lunar year
//   u32 firstTermJdn, u8 firstTermIndex (0 = 小寒), u8 firstJieMonthGanZhi,
//   u16 n, n × u8 days since the previous term (0 for the first)
//   u16 n, n × (varint days since the previous entry (from firstJdn), u8 k, k × u8 name)
//                                        festivals
//   u16 n, n × (varint days since the previous entry (from firstJdn), u8 flags
//               (bit 0: working day), u8 Chinese name, u8 English name)
//                                        holidays
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';

const require = createRequire(import.meta.url);
const { Solar, Lunar, LunarYear } = require('lunar-javascript');
const holidayData = require('chinese-days/dist/chinese-days.json');

const FIRST = Solar.fromYmd(1900, 1, 1);
const LAST = Solar.fromYmd(2100, 12, 31);
const firstJdn = jdnOf(FIRST);
const lastJdn = jdnOf(LAST);

// lunar-javascript counts Julian days from noon; the app uses whole day numbers.
function jdnOf(solar) {
  return Math.round(solar.getJulianDay());
}
function solarOfJdn(jdn) {
  return Solar.fromJulianDay(jdn);
}

function fail(message) {
  console.error(`make_lunar_tables: ${message}`);
  process.exit(1);
}

// One line per day: jdn, full lunar date, lunar day of month, year, month and
// day stem-branch names, solar term, festivals (joined by "/"), tab-separated.
function writeReference(path) {
  const lines = [];
  for (let jdn = firstJdn; jdn <= lastJdn; jdn++) {
    const solar = solarOfJdn(jdn);
    const lunar = solar.getLunar();
    const festivals = [...lunar.getFestivals(), ...solar.getFestivals()];
    lines.push([jdn, lunar.toString(), lunar.getDay(), lunar.getYearInGanZhi(),
      lunar.getMonthInGanZhi(), lunar.getDayInGanZhi(), lunar.getJieQi(),
      festivals.join('/')].join('\t'));
  }
  writeFileSync(path, lines.join('\n') + '\n');
}

function writeTables(path) {
  const names = [];
  const nameIds = new Map();
  const nameId = (text) => {
    if (!nameIds.has(text)) {
      if (names.length === 255) fail('too many names');
      nameIds.set(text, names.length);
      names.push(text);
    }
    return nameIds.get(text);
  };

  // Lunar years 1899 (its last month holds 1900-01-01) to 2100.
  const years = [];
  for (let y = 1899; y <= 2100; y++) {
    const months = LunarYear.fromYear(y).getMonths().filter((m) => m.getYear() === y);
    if (months.length < 12 || months.length > 13) fail(`lunar year ${y} has ${months.length} months`);
    let leap = 0;
    let bits = 0;
    months.forEach((m, i) => {
      if (m.getMonth() < 0) leap = -m.getMonth();
      const days = m.getDayCount();
      if (days !== 29 && days !== 30) fail(`lunar month ${y}/${m.getMonth()} has ${days} days`);
      if (days === 30) bits |= 1 << i;
      if (i > 0) {
        const prev = months[i - 1];
        if (Math.round(prev.getFirstJulianDay()) + prev.getDayCount() !== Math.round(m.getFirstJulianDay()))
          fail(`lunar months of ${y} do not follow one another`);
      }
    });
    years.push({ year: y, newYearJdn: Math.round(months[0].getFirstJulianDay()), leap, bits,
      endJdn: Math.round(months.at(-1).getFirstJulianDay()) + months.at(-1).getDayCount() });
  }
  for (let i = 1; i < years.length; i++)
    if (years[i - 1].endJdn !== years[i].newYearJdn) fail(`lunar year ${years[i].year} does not follow on`);
  if (years[0].newYearJdn > firstJdn || years.at(-1).endJdn <= lastJdn) fail('lunar years do not cover the range');

  // Solar terms from December 1899 to January 2101, so that every covered day
  // has a term (a 节 for the month stem-branch) on or before it.
  const TERM_NAMES = ['小寒', '大寒', '立春', '雨水', '惊蛰', '春分', '清明', '谷雨', '立夏', '小满',
    '芒种', '夏至', '小暑', '大暑', '立秋', '处暑', '白露', '秋分', '寒露', '霜降', '立冬', '小雪',
    '大雪', '冬至'];
  TERM_NAMES.forEach(nameId);
  const termsByJdn = new Map();
  for (let y = 1899; y <= 2101; y++) {
    const table = Lunar.fromYmd(y, 6, 1).getJieQiTable();
    for (const [key, solar] of Object.entries(table)) {
      const index = TERM_NAMES.indexOf(key);
      if (index < 0) continue; // the kit's neighbour-year copies, spelt in pinyin
      termsByJdn.set(jdnOf(solar), index);
    }
  }
  const terms = [...termsByJdn.entries()].sort((a, b) => a[0] - b[0])
    .filter(([jdn]) => jdn >= firstJdn - 40 && jdn <= lastJdn + 40);
  for (let i = 1; i < terms.length; i++) {
    if (terms[i][1] !== (terms[i - 1][1] + 1) % 24) fail(`solar terms out of order near ${terms[i][0]}`);
    if (terms[i][0] - terms[i - 1][0] > 255) fail('solar terms too far apart');
  }
  // The first 节 (even index from 小寒) on or before the first covered day.
  while (terms.length > 2 && (terms[0][1] % 2 !== 0 || terms[2][0] <= firstJdn))
    terms.shift();
  if (terms[0][0] > firstJdn || terms.at(-1)[0] <= lastJdn) fail('solar terms do not cover the range');
  const firstJie = solarOfJdn(terms[0][0]).getLunar();
  const firstJieMonthGanZhi = ganZhiIndex(firstJie.getMonthInGanZhi());

  // Festivals of each covered day: the kit's solar festivals, and its lunar ones.
  const festivals = [];
  const lunarFestivalDays = new Set(['1-1', '1-15', '2-2', '5-5', '7-7', '8-15', '9-9', '12-8']);
  for (let jdn = firstJdn; jdn <= lastJdn; jdn++) {
    const solar = solarOfJdn(jdn);
    const list = [];
    const lunarDay = lunarDayOf(years, jdn);
    // Ask the kit on the days that can carry a lunar festival (its own table
    // plus the last days of the twelfth month for New Year's Eve).
    if (lunarFestivalDays.has(`${lunarDay.month}-${lunarDay.day}`) || Math.abs(lunarDay.month) === 12 && lunarDay.day >= 29)
      list.push(...solar.getLunar().getFestivals());
    list.push(...solar.getFestivals());
    if (list.length) festivals.push({ jdn, ids: list.map(nameId) });
  }

  // Statutory days off and adjusted working days.
  const holidays = new Map();
  for (const [kind, table] of [['off', holidayData.holidays], ['work', holidayData.workdays]]) {
    for (const [date, value] of Object.entries(table)) {
      const [y, m, d] = date.split('-').map(Number);
      const [english, chinese] = value.split(',');
      if (!chinese || !english) fail(`holiday ${date} has no name`);
      const jdn = jdnOf(Solar.fromYmd(y, m, d));
      if (holidays.has(jdn)) fail(`${date} is both a day off and a working day`);
      holidays.set(jdn, { jdn, work: kind === 'work', zh: nameId(chinese), en: nameId(english) });
    }
  }
  const holidayList = [...holidays.values()].sort((a, b) => a.jdn - b.jdn);

  const out = new Writer();
  out.bytes(Buffer.from('TLC1', 'ascii'));
  out.u32(firstJdn);
  out.u32(lastJdn);
  out.u16(names.length);
  for (const name of names) {
    const bytes = Buffer.from(name, 'utf8');
    if (bytes.length > 255) fail(`name too long: ${name}`);
    out.u8(bytes.length);
    out.bytes(bytes);
  }
  out.u16(years.length);
  for (const y of years) {
    out.i16(y.year);
    out.u32(y.newYearJdn);
    out.u8(y.leap);
    out.u16(y.bits);
  }
  out.u32(years.at(-1).endJdn);
  out.u32(terms[0][0]);
  out.u8(terms[0][1]);
  out.u8(firstJieMonthGanZhi);
  out.u16(terms.length);
  terms.forEach(([jdn], i) => out.u8(i === 0 ? 0 : jdn - terms[i - 1][0]));
  let previous = firstJdn;
  out.u16(festivals.length);
  for (const f of festivals) {
    out.varint(f.jdn - previous);
    previous = f.jdn;
    out.u8(f.ids.length);
    f.ids.forEach((id) => out.u8(id));
  }
  previous = firstJdn;
  out.u16(holidayList.length);
  for (const h of holidayList) {
    out.varint(h.jdn - previous);
    previous = h.jdn;
    out.u8(h.work ? 1 : 0);
    out.u8(h.zh);
    out.u8(h.en);
  }
  writeFileSync(path, out.buffer());
}

// The lunar month (negative for a leap month, as the kit writes it) and day of a day.
function lunarDayOf(years, jdn) {
  const y = years.findLast((e) => e.newYearJdn <= jdn);
  let start = y.newYearJdn;
  for (let i = 0; ; i++) {
    const length = y.bits & (1 << i) ? 30 : 29;
    if (jdn < start + length) {
      let month = i + 1;
      if (y.leap && i === y.leap) month = -y.leap;
      else if (y.leap && i > y.leap) month = i;
      return { month, day: jdn - start + 1 };
    }
    start += length;
  }
}

function ganZhiIndex(text) {
  const stems = '甲乙丙丁戊己庚辛壬癸';
  const branches = '子丑寅卯辰巳午未申酉戌亥';
  const s = stems.indexOf(text[0]);
  const b = branches.indexOf(text[1]);
  for (let i = 0; i < 60; i++) if (i % 10 === s && i % 12 === b) return i;
  fail(`not a stem-branch name: ${text}`);
}

class Writer {
  constructor() { this.parts = []; }
  u8(v) { this.parts.push(Buffer.from([v & 0xff])); }
  u16(v) { const b = Buffer.alloc(2); b.writeUInt16LE(v); this.parts.push(b); }
  i16(v) { const b = Buffer.alloc(2); b.writeInt16LE(v); this.parts.push(b); }
  u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v); this.parts.push(b); }
  bytes(b) { this.parts.push(b); }
  varint(v) {
    if (v < 0) fail('negative delta');
    do {
      let byte = v & 0x7f;
      v = Math.floor(v / 128);
      if (v) byte |= 0x80;
      this.u8(byte);
    } while (v);
  }
  buffer() { return Buffer.concat(this.parts); }
}

const args = process.argv.slice(2);
if (args.length !== 2 || !['--out', '--reference'].includes(args[0]))
  fail('usage: make_lunar_tables.mjs --out <file> | --reference <file>');
const [mode, outPath] = args;
mkdirSync(dirname(outPath), { recursive: true });

if (mode === '--reference') {
  writeReference(outPath);
} else {
  writeTables(outPath);
}
