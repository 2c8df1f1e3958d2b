"""Packs the game's folder of pictures and archive (images/) into the
browser's lastcherry.data, and its wasm into an LZMA'd lastcherry.wasm: the
bytes a first visit downloads, made small for a host that compresses
nothing. The page (unpack.js) makes every file again, byte for byte:

- a GIF travels as its palette and headers verbatim and its pixels as
  indices (less those of an earlier picture of the same size where that
  is smaller: the intro's four frames differ in a few thousand pixels),
  and the page encodes them again with giflib's own LZW, as the generator
  did;
- the archive travels without the password's XOR (which hides its
  repetitions from the compressor) and with the intro's music as FLAC,
  lossless, which the browser decodes into the very same samples;
- all of it in one LZMA stream (xz's "alone" format), which the page
  decodes (unpack.js). LZMA, not gzip: the archive's dithered 16-bit
  pictures take 458 kB where gzip takes 604, the wasm 156 where gzip takes
  217; the browsers' own DecompressionStream knows only gzip.

lastcherry.data: "LCPK", the header's length (u32, little-endian), the
header (JSON: each file's recipe, as offsets into the decoded bytes), the
LZMA stream; bytes after it are ignored. lastcherry.wasm: an LZMA stream,
bytes after it ignored.

    python3 pack.py IMAGES_DIR PASSWORD WASM OUT_DATA OUT_WASM
"""
import json
import lzma
import os
import struct
import subprocess
import sys
import tempfile
import zlib

MAGIC = b"LCPK"
MUSIC = "INTRO_LOOP"


def xor(data, password):
    key = (password * (len(data) // len(password) + 1))[:len(data)]
    return (int.from_bytes(data, "little") ^ int.from_bytes(key, "little")).to_bytes(len(data), "little")


def gif_parts(data):
    """(head, indices, tail, code size, width, height) of a one-image GIF:
    head is every byte before the LZW data (its code size byte included),
    tail every byte after its blocks' terminator. None for anything else."""
    if data[:6] not in (b"GIF87a", b"GIF89a") or len(data) < 13:
        return None
    at = 13
    if data[10] & 0x80:
        at += 3 << ((data[10] & 7) + 1)
    while at < len(data) and data[at] == 0x21:  # extensions
        at += 2
        while at < len(data) and data[at]:
            at += data[at] + 1
        at += 1
    if at + 10 > len(data) or data[at] != 0x2C:
        return None
    w, h, flags = struct.unpack("<HHB", data[at + 5:at + 10])
    at += 10
    if flags & 0x40:  # interlaced: the generator writes none
        return None
    if flags & 0x80:
        at += 3 << ((flags & 7) + 1)
    if at >= len(data):
        return None
    bits = data[at]
    head_end = at + 1
    at = head_end
    stream = bytearray()
    while at < len(data) and data[at]:
        stream += data[at + 1:at + 1 + data[at]]
        at += data[at] + 1
    if at >= len(data):
        return None
    indices = lzw_decode(bytes(stream), bits, w * h)
    if indices is None:
        return None
    return data[:head_end], indices, data[at + 1:], bits, w, h


def lzw_decode(stream, bits, count):
    """The GIF's pixels, or None when its data is not whole."""
    clear, end = 1 << bits, (1 << bits) + 1
    out = bytearray()
    table = [bytes([i]) for i in range(clear)] + [b"", b""]
    size, at, acc, nacc, prev = bits + 1, 0, 0, 0, None
    while len(out) < count:
        while nacc < size:
            if at >= len(stream):
                return None
            acc |= stream[at] << nacc
            at += 1
            nacc += 8
        code, acc, nacc = acc & ((1 << size) - 1), acc >> size, nacc - size
        if code == clear:
            table, size, prev = table[:clear + 2], bits + 1, None
            continue
        if code == end:
            break
        if code < len(table):
            entry = table[code]
            if prev is not None:
                table.append(prev + entry[:1])
        elif code == len(table) and prev is not None:
            entry = prev + prev[:1]
            table.append(entry)
        else:
            return None
        out += entry
        prev = entry
        if len(table) == (1 << size) and size < 12:
            size += 1
    return bytes(out[:count]) if len(out) >= count else None


def archive_music(plain):
    """(offset, sample count) of the intro's music in an archive without its
    XOR: a 16-bit mono sample named INTRO_LOOP. None when the archive is not
    one dat wrote that holds it (a damaged one travels as it is)."""
    if plain[4:8] != b"ALL." or len(plain) < 12:
        return None
    count, pos = struct.unpack(">i", plain[8:12])[0], 12
    for _ in range(max(0, count)):
        name = None
        while plain[pos:pos + 4] == b"prop":
            size = struct.unpack(">i", plain[pos + 8:pos + 12])[0]
            if size < 0 or pos + 12 + size > len(plain):
                return None
            if plain[pos + 4:pos + 8] == b"NAME":
                name = plain[pos + 12:pos + 12 + size].decode(errors="replace")
            pos += 12 + size
        if pos + 12 > len(plain):
            return None
        kind, size = plain[pos:pos + 4], struct.unpack(">i", plain[pos + 4:pos + 8])[0]
        body = pos + 12
        if size < 0 or body + size > len(plain):
            return None
        if kind == b"SAMP" and name == MUSIC:
            sample_bits, freq, length = struct.unpack(">hHi", plain[body:body + 8])
            if sample_bits == 16 and length > 0 and 8 + 2 * length == size:
                return body + 8, length, freq
            return None
        pos = body + size
    return None


def flac(samples, rate):
    """The samples (unsigned 16-bit little-endian, Allegro's) as FLAC, and
    checked: flac's own decoder gives them back."""
    signed = xor(samples, b"\x00\x80")
    with tempfile.TemporaryDirectory() as tmp:
        raw, packed = os.path.join(tmp, "music.raw"), os.path.join(tmp, "music.flac")
        with open(raw, "wb") as f:
            f.write(signed)
        subprocess.run(["flac", "--silent", "--best", "--no-padding", "--no-seektable", "--force-raw-format",
                        "--endian=little", "--sign=signed", "--channels=1", "--bps=16",
                        "--sample-rate=%d" % rate, "-o", packed, raw], check=True)
        back = subprocess.run(["flac", "--silent", "--decode", "--force-raw-format", "--endian=little",
                               "--sign=signed", "-c", packed], check=True, stdout=subprocess.PIPE).stdout
        if back != signed:
            raise SystemExit("pack.py: flac does not give the music back whole")
        with open(packed, "rb") as f:
            return f.read()


def deflated(data):
    return len(zlib.compress(data, 9))


def pack(images_dir, password):
    """lastcherry.data's bytes for the files of images_dir."""
    payload, files, gifs = bytearray(), [], {}

    def put(data):
        payload.extend(data)
        return [len(payload) - len(data), len(data)]

    for name in sorted(os.listdir(images_dir)):
        with open(os.path.join(images_dir, name), "rb") as f:
            data = f.read()
        path = "images/" + name
        parts = gif_parts(data) if name.endswith(".gif") else None
        if parts:
            head, indices, tail, bits, w, h = parts
            recipe = {"name": path, "gif": {"bits": bits, "head": put(head), "tail": put(tail)}}
            # The earlier picture of the same size whose difference packs best.
            best, base = deflated(indices), None
            for other, (ow, oh, oi) in gifs.items():
                if (ow, oh) == (w, h):
                    diff = bytes((a - b) & 255 for a, b in zip(indices, oi))
                    if deflated(diff) < best:
                        best, base = deflated(diff), other
            if base:
                recipe["gif"]["base"] = base
                recipe["gif"]["pixels"] = put(bytes((a - b) & 255 for a, b in zip(indices, gifs[base][2])))
            else:
                recipe["gif"]["pixels"] = put(indices)
            gifs[path] = (w, h, indices)
            files.append(recipe)
            continue
        if name == "tolvane.dat":
            plain = bytearray(xor(data, password))
            music = archive_music(plain)
            if music:
                at, length, freq = music
                recipe = {"name": path, "archive": {"password": password.decode("latin-1")}}
                recipe["archive"]["music"] = {"at": at, "samples": length, "rate": freq,
                                              "flac": put(flac(bytes(plain[at:at + 2 * length]), freq))}
                plain[at:at + 2 * length] = bytes(2 * length)
                recipe["archive"]["plain"] = put(plain)
                files.append(recipe)
                continue
        files.append({"name": path, "raw": put(data)})
    stream = squeeze(bytes(payload))
    header = json.dumps({"length": len(payload), "files": files},
                        separators=(",", ":")).encode()
    return MAGIC + struct.pack("<I", len(header)) + header + stream


def squeeze(data):
    """data as an LZMA stream in xz's "alone" format (a .lzma file), its
    length in its header: the page knows how much to decode."""
    stream = lzma.compress(data, format=lzma.FORMAT_ALONE, filters=[
        {"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "lc": 1, "lp": 1, "pb": 1}])
    return stream[:5] + struct.pack("<Q", len(data)) + stream[13:]


def main(args):
    if len(args) != 5:
        raise SystemExit(__doc__)
    images_dir, password, wasm, out_data, out_wasm = args
    data = pack(images_dir, password.encode("latin-1"))
    with open(wasm, "rb") as f:
        wasm_bytes = squeeze(f.read())
    for path, body in ((out_data, data), (out_wasm, wasm_bytes)):
        with open(path + ".part", "wb") as f:
            f.write(body)
        os.replace(path + ".part", path)


if __name__ == "__main__":
    main(sys.argv[1:])
