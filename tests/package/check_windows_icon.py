#!/usr/bin/python3
"""The Windows program's icon holds every size Windows asks for, from 100 %
to 200 % and for Explorer's large views, in 32 bits with alpha; the largest
as PNG, as Windows expects it.
    check_windows_icon.py tester.ico"""
import struct
import sys

WANTED = [16, 20, 24, 32, 48, 256]


def entries(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1:
        raise SystemExit("not an icon file")
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        image = data[offset:offset + size]
        png = image.startswith(b"\x89PNG\r\n\x1a\n")
        if png:
            # IHDR: bit depth and colour type 6 (RGBA) make 32 bits with alpha.
            depth, colour = image[24], image[25]
            bits = depth * 4 if colour == 6 else depth
        else:
            bits = struct.unpack("<H", image[14:16])[0]
        yield width or 256, height or 256, bits, png


def main():
    found = list(entries(open(sys.argv[1], "rb").read()))
    problems = []
    sizes = sorted(w for w, h, _, _ in found if w == h)
    if sizes != WANTED:
        problems.append(f"sizes {sizes}, wanted {WANTED}")
    problems += [f"{w}x{h}: {bits} bits" for w, h, bits, _ in found if bits != 32]
    problems += [f"{w}x{h}: not PNG" for w, h, _, png in found if w == 256 and not png]
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
