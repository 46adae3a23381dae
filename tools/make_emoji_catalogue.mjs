// Writes the emoji picker's catalogue (assets/emoji/emoji_catalogue.tsv) from
// the pinned npm package emojibase-data: its groups in order (the skin-tone
// and hair components left out), each group's emojis in order without skin
// tone variants, with their English and Chinese names and keywords.
//
//   node make_emoji_catalogue.mjs --max-version <version> --out <file>
//
// Emojis newer than --max-version are left out: the colour emoji font the
// app draws with has no glyphs for them.
//
// File (UTF-8, one record a line, fields tab-separated; keywords "|"-separated):
//   tarvo-emoji-catalogue <tab> 1
//   G <tab> group key
//   E <tab> emoji <tab> English name <tab> Chinese name <tab> English keywords <tab> Chinese keywords
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';

const require = createRequire(import.meta.url);

function fail(message) {
  console.error(`make_emoji_catalogue: ${message}`);
  process.exit(1);
}

const args = process.argv.slice(2);
if (args.length !== 4 || args[0] !== '--max-version' || args[2] !== '--out')
  fail('usage: make_emoji_catalogue.mjs --max-version <version> --out <file>');
const maxVersion = Number(args[1]);
const outPath = args[3];
if (!(maxVersion > 0)) fail(`not a version: ${args[1]}`);

const english = require('emojibase-data/en/data.json');
const chinese = new Map(require('emojibase-data/zh/data.json').map((e) => [e.hexcode, e]));
const groups = require('emojibase-data/en/messages.json').groups
  .filter((g) => g.key !== 'component')
  .sort((a, b) => a.order - b.order);

const clean = (text, what) => {
  if (/[\t\n\r|]/.test(text)) fail(`${what} holds a separator: ${JSON.stringify(text)}`);
  return text.trim();
};

const lines = ['tarvo-emoji-catalogue\t1'];
let count = 0;
for (const group of groups) {
  const members = english
    .filter((e) => e.group === group.order && e.version <= maxVersion)
    .sort((a, b) => a.order - b.order);
  if (!members.length) fail(`group ${group.key} is empty`);
  lines.push(`G\t${group.key}`);
  for (const e of members) {
    const zh = chinese.get(e.hexcode);
    if (!zh) fail(`no Chinese entry for ${e.hexcode}`);
    lines.push(['E', clean(e.emoji, 'emoji'), clean(e.label, 'name'), clean(zh.label, 'name'),
      (e.tags ?? []).map((t) => clean(t, 'keyword')).join('|'),
      (zh.tags ?? []).map((t) => clean(t, 'keyword')).join('|')].join('\t'));
    count++;
  }
}
if (count < 1000) fail(`only ${count} emojis`);
mkdirSync(dirname(outPath), { recursive: true });
writeFileSync(outPath, lines.join('\n') + '\n');
