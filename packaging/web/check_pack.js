// Checks lastcherry.data at build time: the page's own unpacking
// (unpack.js) makes every file of the game's images/ again, byte for byte,
// and nothing else; the music decoded by flac's own decoder, as a browser
// decodes it.
//   node check_pack.js DATA IMAGES_DIR
'use strict';
var fs = require('fs');
var path = require('path');
var childProcess = require('child_process');
var unpack = require('./unpack.js').unpack;

function decodeMusic(flac) {
  var raw = childProcess.execFileSync('flac', ['--silent', '--decode', '--force-raw-format', '--endian=little',
                                               '--sign=signed', '-c', '-'], { input: flac });
  return Promise.resolve(new Int16Array(raw.buffer, raw.byteOffset, raw.length / 2));
}

var data = new Uint8Array(fs.readFileSync(process.argv[2])), dir = process.argv[3];
unpack(data, decodeMusic).then(function (files) {
  var wanted = fs.readdirSync(dir).map(function (n) { return 'images/' + n; }).sort();
  var made = Object.keys(files).sort();
  if (JSON.stringify(made) !== JSON.stringify(wanted)) {
    throw new Error('the packed files are ' + made.join(' ') + ', not ' + wanted.join(' '));
  }
  made.forEach(function (name) {
    var own = fs.readFileSync(path.join(dir, path.basename(name)));
    if (Buffer.compare(Buffer.from(files[name]), own) !== 0) throw new Error(name + ' does not unpack whole');
  });
}).catch(function (e) {
  console.error('check_pack.js: ' + (e && e.message || e));
  process.exit(1);
});
