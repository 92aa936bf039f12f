#!/usr/bin/env python3
"""Makes fuzz/png-corpus/, the PNG fuzzers' seeds: a few small pictures of
the pack as the build draws them, the same damaged by hand in each way the
pack check names, and small files of the kinds the pack does not hold
(RGB, every filter, a palette, interlaced) so both fuzzers start from every
path. Run from the source folder after a build: fuzz/make-png-corpus.py"""
import os
import random
import struct
import zlib

PACK = "build/resources"
OUT = "fuzz/png-corpus"
SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def chunks(png):
    at, out = 8, []
    while at < len(png):
        (length,) = struct.unpack(">I", png[at:at + 4])
        out.append((png[at + 4:at + 8], png[at + 8:at + 8 + length]))
        at += 12 + length
    return out


def build(parts):
    return SIGNATURE + b"".join(chunk(k, d) for k, d in parts)


def header(w, h, depth, colour, interlace=0):
    return (b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))
    pack = {
        "digit-equals": "grownUps/digits/equals.png",
        "digit-plus": "grownUps/digits/plus.png",
        "digit-1": "grownUps/digits/1.png",
        "eye": "scene5/ear and tail/eye/2.png",
        "writing-pad": "scene1/writing Pad/2.png",
    }
    seeds = {}
    for name, path in pack.items():
        with open(os.path.join(PACK, path), "rb") as f:
            seeds[name] = f.read()
    good = seeds["digit-equals"]
    parts = chunks(good)
    idat = next(i for i, (k, _) in enumerate(parts) if k == b"IDAT")
    data = parts[idat][1]
    idat_at = good.index(b"IDAT") - 4

    seeds["damaged-cut-in-data"] = good[: idat_at + 30]
    flipped = bytearray(good)
    flipped[idat_at + 20] ^= 0x10
    seeds["damaged-crc"] = bytes(flipped)
    bad_stream = bytearray(data)
    bad_stream[len(bad_stream) // 2] ^= 0x55
    seeds["damaged-stream"] = build(parts[:idat] + [(b"IDAT", bytes(bad_stream))] + parts[idat + 1:])
    third = len(data) // 3
    pieces = [(b"IDAT", data[:third]), (b"IDAT", data[third:2 * third]), (b"IDAT", data[2 * third:])]
    seeds["whole-three-idat"] = build(parts[:idat] + pieces + parts[idat + 1:])
    seeds["damaged-split-data"] = build(parts[:idat] + pieces[:1] + [(b"tEXt", b"note")] + pieces[1:] + parts[idat + 1:])
    w, h = struct.unpack(">II", parts[0][1][:8])
    seeds["damaged-taller"] = build([(b"IHDR", struct.pack(">II", w, h + 1) + parts[0][1][8:])] + parts[1:])
    seeds["damaged-bytes-after-end"] = good + b"junk"

    rnd = random.Random(7)
    for channels, colour in ((3, 2), (4, 6)):
        w, h = 7, 5  # one row for each filter, 0 to 4
        raw = b"".join(bytes([f]) + bytes(rnd.randrange(256) for _ in range(w * channels)) for f in range(h))
        seeds["filters-%s" % ("rgb" if colour == 2 else "rgba")] = build(
            [header(w, h, 8, colour), (b"IDAT", zlib.compress(raw)), (b"IEND", b"")])
    raw = b"".join(b"\0" + bytes(rnd.randrange(4) for _ in range(6)) for _ in range(4))
    seeds["palette"] = build([header(6, 4, 8, 3), (b"PLTE", bytes(range(12))), (b"IDAT", zlib.compress(raw)),
                              (b"IEND", b"")])
    # 3 x 2 grey, Adam7: passes 1, 4 and 6 hold one pixel each, pass 7 a row of three.
    raw = b"\0\x10" + b"\0\x20" + b"\0\x30" + b"\0\x40\x50\x60"
    seeds["interlaced"] = build([header(3, 2, 8, 0, 1), (b"IDAT", zlib.compress(raw)), (b"IEND", b"")])
    for name, content in seeds.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
