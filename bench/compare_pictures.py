#!/usr/bin/env python3
"""Compares two folders of PNG screenshots pixel for pixel (the screenshot
scripts' OUTDIRs, say before and after a change): for every picture in both,
whether it holds the same pixels, and if not the largest difference of a
channel and the share of channels that differ, by more than 1 and by more than
8 of 255.

    bench/compare_pictures.py BEFORE AFTER

Reads 8-bit RGB and RGBA PNGs (what the game writes) with zlib alone."""
import os
import struct
import sys
import zlib


def read_png(path):
    """(width, height, channels, rows of bytes)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if width is None:
        raise ValueError(f"{path}: no header")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif f != 0:
                raise ValueError(f"{path}: filter {f} in row {y}")
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: compare_pictures.py BEFORE AFTER")
    before, after = sys.argv[1:]
    names = sorted(os.path.relpath(os.path.join(d, f), before)
                   for d, _, files in os.walk(before) for f in files if f.endswith(".png"))
    same = differ = missing = 0
    for name in names:
        other = os.path.join(after, name)
        if not os.path.exists(other):
            print(f"{name}: missing in {after}")
            missing += 1
            continue
        a_bytes, b_bytes = open(os.path.join(before, name), "rb").read(), open(other, "rb").read()
        if a_bytes == b_bytes:
            same += 1
            continue
        wa, ha, ca, ra = read_png(os.path.join(before, name))
        wb, hb, cb, rb = read_png(other)
        if (wa, ha, ca) != (wb, hb, cb):
            print(f"{name}: {wa}x{ha}x{ca} against {wb}x{hb}x{cb}")
            differ += 1
            continue
        most = over0 = over1 = over8 = 0
        for x, y in zip(ra, rb):
            if x == y:
                continue
            for p, q in zip(x, y):
                d = abs(p - q)
                if d:
                    most = max(most, d)
                    over0 += 1
                    over1 += d > 1
                    over8 += d > 8
        total = wa * ha * ca
        if most == 0:
            same += 1  # the same pixels, written otherwise
            continue
        differ += 1
        print(f"{name}: largest difference {most}; channels differing: {100 * over0 / total:.3f} %, "
              f"by more than 1: {100 * over1 / total:.3f} %, by more than 8: {100 * over8 / total:.3f} %")
    print(f"{same} the same, {differ} different, {missing} missing, of {len(names)}")


if __name__ == "__main__":
    main()
