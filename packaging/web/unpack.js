// Makes the game's files again from lastcherry.data (packaging/web/pack.py
// says how they travel), byte for byte those of the desktop: the GIFs
// encoded again with giflib's own LZW, the archive with its password's XOR
// and its music decoded from FLAC by the browser. Loaded by the page, and
// by node at build time to check every file against the one it came from.
'use strict';
(function (exports) {
  var MAGIC = 'LCPK';

  // An LZMA stream (xz's "alone" format: properties, dictionary size,
  // length, then the range coder's bytes) decoded, as the
  // LZMA SDK's reference decoder does it. step(n) decodes about n bytes more
  // and says whether it has finished; bytes after the stream's end are not
  // read. A stream that does not decode whole throws. feed() hands it the
  // stream again, longer: it can decode while the stream downloads.
  function lzmaDecoder(input) {
    if (input.length < 18) throw new Error('cut short');
    var props = input[0], size = 0;
    for (var k = 12; k >= 5; k--) size = size * 256 + input[k];
    if (size > 1 << 30) throw new Error('not an LZMA stream of known length');
    if (props >= 9 * 5 * 5) throw new Error('not an LZMA stream');
    var lc = props % 9, lp = Math.floor(props / 9) % 5, pb = Math.floor(props / 45);
    var out = new Uint8Array(size), pos = 0, at = 13;
    // The coder's probabilities, each starting at one half (1024 of 2048).
    function probs(n) { var p = new Uint16Array(n); p.fill(1024); return p; }
    var literal = probs(0x300 << (lc + lp));
    var isMatch = probs(192), isRep = probs(12), isRepG0 = probs(12), isRepG1 = probs(12), isRepG2 = probs(12);
    var isRep0Long = probs(192), posSlot = probs(4 << 6), posCoders = probs(115), align = probs(16);
    function lengthCoder() {
      return { choice: probs(2), low: probs(16 << 3), mid: probs(16 << 3), high: probs(256) };
    }
    var lengths = lengthCoder(), repLengths = lengthCoder();
    var range = 0xFFFFFFFF, code = 0;
    if (input[at] !== 0) throw new Error('not an LZMA stream');
    for (var i = 1; i < 5; i++) code = (code * 256 + input[at + i]) >>> 0;
    at += 5;
    var state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
    var pbMask = (1 << pb) - 1, lpMask = (1 << lp) - 1;

    function next() {
      if (at >= input.length) throw new Error('cut short');
      return input[at++];
    }
    function bit(p, i) {
      var prob = p[i], bound = (range >>> 11) * prob, b;
      if (code < bound) {
        range = bound;
        p[i] = prob + ((2048 - prob) >>> 5);
        b = 0;
      } else {
        range -= bound;
        code -= bound;
        p[i] = prob - (prob >>> 5);
        b = 1;
      }
      if (range < 0x1000000) {
        range = (range * 256) >>> 0;
        code = (code * 256 + next()) >>> 0;
      }
      return b;
    }
    function tree(p, base, bits) {
      var m = 1;
      for (var i = 0; i < bits; i++) m = (m << 1) + bit(p, base + m);
      return m - (1 << bits);
    }
    function reverseTree(p, base, bits) {
      var m = 1, symbol = 0;
      for (var i = 0; i < bits; i++) {
        var b = bit(p, base + m);
        m = (m << 1) + b;
        symbol |= b << i;
      }
      return symbol;
    }
    function direct(bits) {
      var result = 0;
      for (var i = 0; i < bits; i++) {
        range >>>= 1;
        var b = code >= range ? 1 : 0;
        if (b) code -= range;
        result = result * 2 + b;
        if (range < 0x1000000) {
          range = (range * 256) >>> 0;
          code = (code * 256 + next()) >>> 0;
        }
      }
      return result;
    }
    function length(c, posState) {
      if (bit(c.choice, 0) === 0) return tree(c.low, posState << 3, 3);
      if (bit(c.choice, 1) === 0) return 8 + tree(c.mid, posState << 3, 3);
      return 16 + tree(c.high, 0, 8);
    }
    function distance(len) {
      var slot = tree(posSlot, (len < 3 ? len : 3) << 6, 6);
      if (slot < 4) return slot;
      var bits = (slot >>> 1) - 1, dist = (2 | (slot & 1)) * Math.pow(2, bits);
      if (slot < 14) return dist + reverseTree(posCoders, dist - slot, bits);
      return dist + direct(bits - 4) * 16 + reverseTree(align, 0, 4);
    }

    // Decodes about budget bytes more, reading no further than until in the
    // input (a symbol reads a few dozen bytes at most: a stream still
    // arriving is decoded up to a margin before its end).
    function step(budget, until) {
      var end = Math.min(size, pos + budget);
      if (until === undefined) until = Infinity;
      while (pos < end && at < until) {
        var posState = pos & pbMask;
        if (bit(isMatch, (state << 4) + posState) === 0) {
          var prev = pos > 0 ? out[pos - 1] : 0;
          var base = 0x300 * (((pos & lpMask) << lc) + (prev >>> (8 - lc))), symbol = 1;
          if (state >= 7) {
            var match = out[pos - rep0 - 1];
            do {
              var matchBit = (match >>> 7) & 1;
              match <<= 1;
              var b = bit(literal, base + ((1 + matchBit) << 8) + symbol);
              symbol = (symbol << 1) | b;
              if (matchBit !== b) break;
            } while (symbol < 0x100);
          }
          while (symbol < 0x100) symbol = (symbol << 1) | bit(literal, base + symbol);
          out[pos++] = symbol - 0x100;
          state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
          continue;
        }
        var len;
        if (bit(isRep, state) !== 0) {
          if (pos === 0) throw new Error('damaged');
          if (bit(isRepG0, state) === 0) {
            if (bit(isRep0Long, (state << 4) + posState) === 0) {
              state = state < 7 ? 9 : 11;
              out[pos] = out[pos - rep0 - 1];
              pos++;
              continue;
            }
          } else {
            var dist;
            if (bit(isRepG1, state) === 0) {
              dist = rep1;
            } else {
              if (bit(isRepG2, state) === 0) {
                dist = rep2;
              } else {
                dist = rep3;
                rep3 = rep2;
              }
              rep2 = rep1;
            }
            rep1 = rep0;
            rep0 = dist;
          }
          len = length(repLengths, posState);
          state = state < 7 ? 8 : 11;
        } else {
          rep3 = rep2;
          rep2 = rep1;
          rep1 = rep0;
          len = length(lengths, posState);
          state = state < 7 ? 7 : 10;
          rep0 = distance(len);
          // The end marker, or a distance reaching before the first byte.
          if (rep0 >= pos) throw new Error(rep0 === 0xFFFFFFFF ? 'cut short' : 'damaged');
        }
        len += 2;
        if (pos + len > size) throw new Error('damaged');
        for (var from = pos - rep0 - 1; len > 0; len--) out[pos++] = out[from++];
      }
      return pos === size;
    }
    // The same stream, more of it arrived.
    function feed(more) { input = more; }
    return { out: out, step: step, feed: feed, read: function () { return at; } };
  }


  // The LZW data of a GIF's pixels (its sub-blocks and their terminator),
  // as giflib's encoder (EGifCompressLine, EGifCompressOutput) writes it:
  // a clear code first, the table cleared when its next code would be
  // 4095, a code's width raised once the next code no longer fits.
  function lzw(pixels, bits) {
    var clear = 1 << bits, eof = clear + 1, next = eof + 1, width = bits + 1, limit = 1 << width;
    var out = new Uint8Array(pixels.length * 2 + 1024), n = 0, block = 0, dword = 0, shift = 0;
    // The string table, the code of each (prefix code, pixel) pair: a hash
    // table of 8192 places as giflib's, open addressing (-1: empty).
    var keys = new Int32Array(8192).fill(-1), values = new Int16Array(8192);
    function byte(b) {
      if (n + 2 > out.length) {
        var grown = new Uint8Array(out.length * 2);
        grown.set(out);
        out = grown;
      }
      if (n - block === 256) {  // a full sub-block: its length, then a new one
        out[block] = 255;
        block = n++;
      }
      out[n++] = b;
    }
    function code(c) {
      dword |= c << shift;
      shift += width;
      while (shift >= 8) {
        byte(dword & 255);
        dword >>>= 8;
        shift -= 8;
      }
      if (next >= limit && c <= 4095) limit = 1 << ++width;
    }
    n = 1;  // the first sub-block's length, written when it is known
    code(clear);
    var current = pixels[0];
    for (var i = 1; i < pixels.length; i++) {
      var p = pixels[i], key = (current << 8) | p, at = ((key >> 12) ^ key) & 8191;
      while (keys[at] !== key && keys[at] !== -1) at = (at + 1) & 8191;
      if (keys[at] === key) {
        current = values[at];
        continue;
      }
      code(current);
      current = p;
      if (next >= 4095) {
        code(clear);
        next = eof + 1;
        width = bits + 1;
        limit = 1 << width;
        keys.fill(-1);
      } else {
        keys[at] = key;
        values[at] = next++;
      }
    }
    code(current);
    code(eof);
    while (shift > 0) {
      byte(dword & 255);
      dword >>>= 8;
      shift -= 8;
    }
    var last = n - block - 1;
    if (last > 0) out[block] = last; else n = block;  // an empty last sub-block is not written
    out[n++] = 0;
    return out.subarray(0, n);
  }

  function join(parts) {
    var size = 0, at = 0;
    parts.forEach(function (p) { size += p.length; });
    var all = new Uint8Array(size);
    parts.forEach(function (p) { all.set(p, at); at += p.length; });
    return all;
  }

  // lastcherry.data's files, all but the music: {files: {name: bytes},
  // music}. music, when the archive holds it, says where its samples go in
  // which file: the password's XOR is already there (over zeros), and
  // putMusic() puts the samples the browser decodes from music.flac.
  function packed(data) {
    if (data.length < 8 || String.fromCharCode.apply(null, data.subarray(0, 4)) !== MAGIC) {
      throw new Error('not a packed game');
    }
  }
  function unpackFiles(data) {
    packed(data);
    var size = new DataView(data.buffer, data.byteOffset + 4, 4).getUint32(0, true);
    var header = JSON.parse(new TextDecoder().decode(data.subarray(8, 8 + size)));
    var decoder = lzmaDecoder(data.subarray(8 + size));
    decoder.step(Infinity);
    return build(header, decoder.out);
  }

  // The files of a header's recipes from the decoded bytes.
  function build(header, payload) {
    if (payload.length !== header.length) throw new Error('damaged');
    function piece(at) {
      if (at[0] + at[1] > payload.length) throw new Error('damaged');
      return payload.subarray(at[0], at[0] + at[1]);
    }
    var files = {}, pixels = {}, music = null;
    header.files.forEach(function (f) {
      if (f.raw) {
        files[f.name] = piece(f.raw);
      } else if (f.gif) {
        var px = piece(f.gif.pixels);
        if (f.gif.base) {
          var base = pixels[f.gif.base], own = new Uint8Array(px.length);
          for (var i = 0; i < px.length; i++) own[i] = (px[i] + base[i]) & 255;
          px = own;
        }
        pixels[f.name] = px;
        files[f.name] = join([piece(f.gif.head), lzw(px, f.gif.bits), piece(f.gif.tail)]);
      } else if (f.archive) {
        var a = f.archive, archive = new Uint8Array(piece(a.plain)), key = [];
        for (var k = 0; k < a.password.length; k++) key.push(a.password.charCodeAt(k));
        for (var j = 0; j < archive.length; j++) archive[j] ^= key[j % key.length];
        files[f.name] = archive;
        music = { name: f.name, at: a.music.at, samples: a.music.samples, rate: a.music.rate,
                  flac: piece(a.music.flac).slice(), key: key };
      }
    });
    return { files: files, music: music };
  }

  // The music's samples (an Int16Array, as many as the archive holds; any
  // missing are silence) into its archive, as Allegro keeps 16-bit samples
  // (unsigned, little-endian), under the password's XOR.
  function putMusic(files, music, samples) {
    var archive = files[music.name], key = music.key;
    for (var i = 0; i < music.samples; i++) {
      var s = (i < samples.length ? samples[i] : 0) + 0x8000, at = music.at + 2 * i;
      archive[at] = (s & 255) ^ key[at % key.length];
      archive[at + 1] = (s >> 8) ^ key[(at + 1) % key.length];
    }
  }

  // The music as the browser decoded it (floats in -1..1) back to the
  // 16-bit samples it was. Browsers scale them by 32768, or (Chromium)
  // positive ones by 32767: near full scale the two give the same float, so
  // the buffer's scale is the one that gives every positive value back.
  function shorts(floats) {
    var i, f, by = 32768, out = new Int16Array(floats.length);
    for (i = 0; i < floats.length; i++) {
      f = floats[i];
      if (f > 0 && Math.fround(Math.round(f * 32768) / 32768) !== f) {
        by = 32767;
        break;
      }
    }
    for (i = 0; i < floats.length; i++) {
      f = floats[i];
      out[i] = Math.max(-32768, Math.min(32767, Math.round(f * (f > 0 ? by : 32768))));
    }
    return out;
  }

  // The files of lastcherry.data's bytes: a promise of {name: bytes}.
  // decodeMusic(flac bytes, rate, samples) gives the music's samples as an
  // Int16Array (the page's: the browser's audio decoder).
  function unpack(data, decodeMusic) {
    return Promise.resolve(data).then(unpackFiles).then(function (r) {
      if (!r.music) return r.files;
      return decodeMusic(r.music.flac, r.music.rate, r.music.samples).then(function (samples) {
        putMusic(r.files, r.music, samples);
        return r.files;
      });
    });
  }

  // The wasm's bytes: as they came when they are a wasm module already (a
  // build with its function names, for a profile), else decoded.
  function unpackWasm(bytes) {
    if (bytes.length >= 4 && bytes[0] === 0 && bytes[1] === 0x61 && bytes[2] === 0x73 && bytes[3] === 0x6d) {
      return bytes;
    }
    var decoder = lzmaDecoder(bytes);
    decoder.step(Infinity);
    return decoder.out;
  }

  exports.lzmaDecoder = lzmaDecoder;
  exports.lzw = lzw;
  exports.unpackFiles = unpackFiles;
  exports.putMusic = putMusic;
  exports.shorts = shorts;
  exports.unpack = unpack;
  exports.unpackWasm = unpackWasm;

  // As the page's worker: the page's thread stays free while the game is
  // decoded, and lastcherry.data is decoded as it downloads. The page sends
  // each file's bytes as they arrive, {file, chunk}, then {file, done}; the
  // worker answers {wasm} once the wasm is whole (it compiles while the data
  // still comes), {music: {flac, rate, samples}} for the page to decode, to
  // which the page answers {decoded} (its floats), and last {files}; or
  // {error, file} naming the file that did not decode.
  if (typeof window === 'undefined' && typeof importScripts === 'function') {
    var MARGIN = 256;  // input a symbol may still read: more than it ever does
    var arriving = {}, data = null, game = null;
    var received = function (file, chunk) {
      var a = arriving[file] || (arriving[file] = { bytes: new Uint8Array(1 << 16), length: 0 });
      if (a.length + chunk.length > a.bytes.length) {
        var grown = new Uint8Array(Math.max(2 * a.bytes.length, a.length + chunk.length));
        grown.set(a.bytes.subarray(0, a.length));
        a.bytes = grown;
      }
      a.bytes.set(chunk, a.length);
      a.length += chunk.length;
      return a.bytes.subarray(0, a.length);
    };
    // As much of lastcherry.data as has arrived, decoded.
    var decodeData = function (bytes, whole) {
      data = data || {};
      if (!data.header) {
        if (bytes.length < 8 && !whole) return;
        packed(bytes);
        data.start = 8 + new DataView(bytes.buffer, bytes.byteOffset + 4, 4).getUint32(0, true);
        if (bytes.length < data.start + 18 && !whole) return;
        data.header = JSON.parse(new TextDecoder().decode(bytes.subarray(8, data.start)));
        data.decoder = lzmaDecoder(bytes.subarray(data.start));
      }
      data.decoder.feed(bytes.subarray(data.start));
      data.decoder.step(Infinity, whole ? Infinity : bytes.length - data.start - MARGIN);
      if (whole) data.decoder.step(Infinity);
    };
    var finish = function () {
      var moved = [];
      Object.keys(game.files).forEach(function (name) {
        game.files[name] = game.files[name].slice();  // each its own buffer, handed over
        moved.push(game.files[name].buffer);
      });
      self.postMessage({ files: game.files }, moved);
    };
    self.onmessage = function (e) {
      var m = e.data;
      if (m.decoded) {
        putMusic(game.files, game.music, shorts(m.decoded));
        return finish();
      }
      try {
        var bytes = m.chunk ? received(m.file, new Uint8Array(m.chunk)) : arriving[m.file] ?
          arriving[m.file].bytes.subarray(0, arriving[m.file].length) : new Uint8Array(0);
        if (m.file === 'lastcherry.data') {
          decodeData(bytes, !!m.done);
          if (!m.done) return;
          if (!data.decoder.step(Infinity)) throw new Error('cut short');
          game = build(data.header, data.decoder.out);
          if (!game.music) return finish();
          var music = game.music;
          self.postMessage({ music: { flac: music.flac, rate: music.rate, samples: music.samples } });
        } else if (m.file === 'lastcherry.wasm' && m.done) {
          var wasm = unpackWasm(bytes);
          self.postMessage({ wasm: wasm }, [wasm.buffer]);
        }
      } catch (err) {
        self.postMessage({ error: String(err && err.message || err), file: m.file });
      }
    };
  }
})(typeof module === 'object' ? module.exports : (self.lastcherryUnpack = {}));
