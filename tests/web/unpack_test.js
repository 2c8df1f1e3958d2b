// The page's unpacking (packaging/web/unpack.js) on its own, under node:
// LZMA streams as xz writes them with every kind of data and coder
// settings; streams cut short or damaged end in an error, never a hang or a
// wrong length; the music's samples come back whatever scale the browser
// decoded them with; a file that is no packed game is refused. (Every real
// file of the game is checked byte for byte at build time: check_pack.js.)
//   node unpack_test.js
'use strict';
var assert = require('assert');
var childProcess = require('child_process');
var crypto = require('crypto');
var path = require('path');
var u = require(path.join(__dirname, '..', '..', 'packaging', 'web', 'unpack.js'));

var failures = 0, passed = 0;
function test(name, body) {
  try {
    body();
    passed++;
  } catch (e) {
    failures++;
    console.log('FAIL ' + name + ': ' + (e && e.message || e));
  }
}

// data as xz's LZMA1 "alone" stream, its length written in (as pack.py does).
function lzma(data, options) {
  var out = childProcess.execFileSync('xz', ['--format=lzma', '--lzma1=' + options, '-c'], { input: data });
  var size = Buffer.alloc(8);
  size.writeBigUInt64LE(BigInt(data.length));
  return new Uint8Array(Buffer.concat([out.subarray(0, 5), size, out.subarray(13)]));
}
function decode(stream) {
  var d = u.lzmaDecoder(stream);
  while (!d.step(1 << 16));
  return Buffer.from(d.out);
}

var random = crypto.randomBytes(70000);
var DATA = {
  'one byte': Buffer.from([42]),
  'random: literals only': random,
  'a run: one long match': Buffer.alloc(300000, 7),
  'text: short matches and repeated distances': Buffer.from(
    Array.from({ length: 4000 }, function (_, i) { return 'cherry ' + (i % 37) + ' of the tree ' + (i % 11); }).join('\n')),
  'random blocks repeated far apart: long distances': Buffer.concat([random, Buffer.alloc(5000), random, random.subarray(100)]),
  'a 16-bit ramp: matched literals': Buffer.from(new Uint16Array(Array.from({ length: 60000 }, function (_, i) {
    return (i * 37) & 0xffff;
  })).buffer),
};
var SETTINGS = ['preset=9e', 'preset=9e,lc=0,lp=2,pb=0', 'preset=6,lc=4,lp=0,pb=4', 'preset=1', 'preset=9e,lc=1,lp=1,pb=1'];

Object.keys(DATA).forEach(function (name) {
  SETTINGS.forEach(function (options) {
    test('lzma ' + name + ' ' + options, function () {
      assert.ok(decode(lzma(DATA[name], options)).equals(DATA[name]));
    });
  });
});

test('lzma: a stream decoded as it arrives, in pieces of every size, gives the same bytes', function () {
  var data = DATA['a 16-bit ramp: matched literals'], whole = lzma(data, 'preset=9e');
  [1, 7, 300, 4096, 65536].forEach(function (piece) {
    var d = null, at = 0;
    while (at < whole.length) {
      at = Math.min(whole.length, at + piece);
      if (at < 18) continue;
      d = d || u.lzmaDecoder(whole.subarray(0, at));
      d.feed(whole.subarray(0, at));
      d.step(Infinity, at - 256);  // the worker's margin
    }
    d.step(Infinity);
    assert.ok(Buffer.from(d.out).equals(data), 'pieces of ' + piece);
  });
});

test('lzma: bytes after the stream are not read', function () {
  var stream = lzma(DATA['text: short matches and repeated distances'], 'preset=9e');
  var longer = new Uint8Array(stream.length + 100);
  longer.set(stream);
  longer.fill(0xff, stream.length);
  assert.ok(decode(longer).equals(DATA['text: short matches and repeated distances']));
});

test('lzma: a stream cut short throws, wherever it is cut', function () {
  var whole = lzma(DATA['text: short matches and repeated distances'], 'preset=9e');
  [0, 5, 13, 17, 18, 100, Math.floor(whole.length / 2), whole.length - 30].forEach(function (at) {
    assert.throws(function () { decode(whole.subarray(0, at)); }, /cut short|not an LZMA/, 'cut at ' + at);
  });
});

test('lzma: a damaged stream throws or decodes to other bytes of the same length, never more', function () {
  var data = DATA['a 16-bit ramp: matched literals'], whole = lzma(data, 'preset=9e');
  for (var at = 14; at < whole.length; at += 397) {
    var damaged = new Uint8Array(whole);
    damaged[at] ^= 0x55;
    try {
      var out = decode(damaged);
      assert.strictEqual(out.length, data.length);
    } catch (e) {
      assert.ok(/damaged|cut short/.test(e.message), e.message);
    }
  }
});

test('lzma: a stream of unknown length is refused', function () {
  var out = childProcess.execFileSync('xz', ['--format=lzma', '-c'], { input: Buffer.from('cherries') });
  assert.throws(function () { decode(new Uint8Array(out)); }, /known length/);
});

test('the music comes back from either scale a browser decodes with', function () {
  var samples = [-32768, -32767, -16385, -1, 0, 1, 2, 16383, 16384, 16385, 30000, 32766, 32767];
  var SHORT = Math.fround(1 / 32767);
  var scales = {
    'by 32768': function (s) { return Math.fround(s / 32768); },
    // Chromium: negative samples by 32768, positive ones times 1/32767 in floats
    'by 32768 and 32767': function (s) { return s < 0 ? Math.fround(s / 32768) : Math.fround(s * SHORT); },
  };
  Object.keys(scales).forEach(function (name) {
    var floats = new Float32Array(samples.map(scales[name]));
    assert.deepStrictEqual(Array.from(u.shorts(floats)), samples, name);
  });
});

test('a file that is no packed game is refused', function () {
  assert.throws(function () { u.unpackFiles(new Uint8Array(Buffer.from('<html>Not Found</html>'))); },
                /not a packed game/);
});

test('a plain wasm is taken as it comes, a packed one decoded', function () {
  var wasm = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(1000, 3)]);
  assert.ok(Buffer.from(u.unpackWasm(new Uint8Array(wasm))).equals(wasm));
  assert.ok(Buffer.from(u.unpackWasm(lzma(wasm, 'preset=9e'))).equals(wasm));
});

console.log(passed + ' passed, ' + failures + ' failed');
process.exit(failures ? 1 : 0);
