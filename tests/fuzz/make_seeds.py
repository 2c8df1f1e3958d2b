#!/usr/bin/env python3
"""Writes the GIF loader's seed corpus: small valid pictures covering each
feature the loader handles, and broken ones it must refuse.

usage: make_seeds.py OUT_DIR [IMAGES_DIR]
With IMAGES_DIR, the game's own small pictures are added too."""
import os
import struct
import sys


def lzw(indices, min_code):
    """Codes every pixel as a literal, with a clear code before the table
    would grow, so the code width never changes: valid, if not small."""
    clear, end = 1 << min_code, (1 << min_code) + 1
    width = min_code + 1
    room = (1 << width) - end - 1  # literals before the decoder widens its codes
    codes = [clear]
    for i, v in enumerate(indices):
        if i and i % room == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    bits = nbits = 0
    out = bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([min_code])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\x00")


def table(n):
    """n colours (a power of two): black, red, green, blue, then greys."""
    base = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
    cols = [base[i] if i < 4 else (i * 7 % 256,) * 3 for i in range(n)]
    return b"".join(bytes(c) for c in cols)


def size_bits(n):
    return max(n.bit_length() - 2, 0)  # table holds 2 << bits entries


def gce(disposal=0, transparent=None):
    flags = disposal << 2 | (1 if transparent is not None else 0)
    return b"\x21\xf9\x04" + bytes([flags]) + b"\x00\x00" + bytes([transparent or 0]) + b"\x00"


def image(x, y, w, h, pixels, local=0, interlace=False, min_code=2):
    flags = (0x40 if interlace else 0) | ((0x80 | size_bits(local)) if local else 0)
    desc = b"\x2c" + struct.pack("<HHHH", x, y, w, h) + bytes([flags])
    if local:
        desc += table(local)
    return desc + lzw(pixels, min_code)


def gif(w, h, frames, version=b"89a", colours=4, extra=b""):
    flags = (0x80 | size_bits(colours)) if colours else 0
    head = b"GIF" + version + struct.pack("<HH", w, h) + bytes([flags, 0, 0])
    return head + (table(colours) if colours else b"") + extra + b"".join(frames) + b"\x3b"


def checker(w, h, n=4):
    return [(x + y) % n for y in range(h) for x in range(w)]


def seeds():
    plain = gif(8, 6, [image(0, 0, 8, 6, checker(8, 6))])
    yield "plain89a", plain
    yield "plain87a", gif(8, 6, [image(0, 0, 8, 6, checker(8, 6))], version=b"87a")
    yield "transparent", gif(8, 6, [gce(transparent=2) + image(0, 0, 8, 6, checker(8, 6))])
    yield "interlaced", gif(5, 11, [image(0, 0, 5, 11, checker(5, 11), interlace=True)])
    yield "local_table_only", gif(4, 4, [image(0, 0, 4, 4, checker(4, 4, 8), local=8, min_code=3)], colours=0)
    yield "offset_partial", gif(10, 10, [image(3, 4, 4, 3, checker(4, 3))])
    yield "past_the_edge", gif(6, 6, [image(4, 4, 5, 5, checker(5, 5))])
    yield "dispose_background", gif(8, 8, [
        gce(disposal=2) + image(0, 0, 8, 8, checker(8, 8)),
        gce(transparent=0) + image(2, 2, 4, 4, checker(4, 4))])
    yield "dispose_previous", gif(8, 8, [
        image(0, 0, 8, 8, [1] * 64),
        gce(disposal=3) + image(1, 1, 4, 4, [2] * 16),
        image(5, 5, 2, 2, [3] * 4)])
    yield "extensions", gif(4, 4, [image(0, 0, 4, 4, checker(4, 4))], extra=(
        b"\x21\xfe\x05hello\x00"  # comment
        + b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"))
    yield "zero_sized_image", gif(4, 4, [image(0, 0, 0, 0, []), image(0, 0, 4, 4, checker(4, 4))])
    yield "many_colours", gif(16, 16, [image(0, 0, 16, 16, list(range(256)), min_code=8)], colours=256)
    # Broken: the loader must refuse each without harm.
    yield "bad_truncated_half", plain[:len(plain) // 2]
    yield "bad_truncated_header", plain[:9]
    yield "bad_no_trailer", plain[:-1]
    yield "bad_signature", b"GIF88a" + plain[6:]
    yield "bad_not_gif", b"\x89PNG\r\n\x1a\n" + bytes(32)
    yield "bad_huge_screen", b"GIF89a" + struct.pack("<HH", 65535, 65535) + plain[10:]
    yield "bad_zero_screen", b"GIF89a" + struct.pack("<HH", 0, 0) + plain[10:]
    yield "bad_huge_image", gif(8, 8, [image(0, 0, 65535, 65535, checker(8, 8))])
    yield "bad_code_size", gif(4, 4, [image(0, 0, 4, 4, checker(4, 4), min_code=2)])[:-10] + b"\x0c\x01\xff\x00\x3b"
    yield "bad_no_image", gif(4, 4, [])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, name + ".gif"), "wb") as f:
            f.write(data)
    if len(sys.argv) > 2:
        for name in sorted(os.listdir(sys.argv[2])):
            path = os.path.join(sys.argv[2], name)
            if name.endswith(".gif") and os.path.getsize(path) <= 4096:
                with open(path, "rb") as src, open(os.path.join(out, "game_" + name), "wb") as dst:
                    dst.write(src.read())


if __name__ == "__main__":
    main()
