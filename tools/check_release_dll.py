#!/usr/bin/env python3
"""Checks what the release rules promise of a built Kovrim.dll.

    check_release_dll.py DLL [FOLDER ...]

- no link time stamp in the PE header;
- a PE checksum that is either absent (0) or right;
- no debug sections: the debug information is in DLL.debug beside it, named with its CRC-32
  by the .gnu_debuglink section;
- none of the FOLDERs (the source and build folders) in the DLL or in its .debug file.
Prints one line per failed check and exits 1 when any failed.
"""
import struct
import sys
import zlib


def sections(image):
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    count, time_stamp, symbols_at, symbol_count, optional_size = struct.unpack_from("<HIIIH", image, pe + 6)
    strings_at = symbols_at + 18 * symbol_count
    table = pe + 24 + optional_size
    found = {}
    for i in range(count):
        header = table + 40 * i
        name = image[header:header + 8].rstrip(b"\0").decode("ascii")
        if name.startswith("/"):  # a long name, kept in the COFF string table
            start = strings_at + int(name[1:])
            name = image[start:image.index(b"\0", start)].decode("ascii")
        size, _, raw_size, raw_at = struct.unpack_from("<IIII", image, header + 8)
        found[name] = image[raw_at:raw_at + min(size, raw_size)]
    return pe, time_stamp, found


def pe_checksum(image, checksum_at):
    """The PE checksum: 16-bit words summed with end-around carry (the checksum field read as
    zero), plus the file size."""
    data = bytearray(image)
    data[checksum_at:checksum_at + 4] = bytes(4)
    if len(data) % 2:
        data.append(0)
    total = 0
    for (word,) in struct.iter_unpack("<H", data):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(image)


def main(dll, folders):
    failures = []
    image = open(dll, "rb").read()
    pe, time_stamp, found = sections(image)
    if time_stamp != 0:
        failures.append(f"the PE header has a link time stamp ({time_stamp:#x})")

    checksum_at = pe + 24 + 64
    checksum = struct.unpack_from("<I", image, checksum_at)[0]
    if checksum not in (0, pe_checksum(image, checksum_at)):
        failures.append(f"the PE checksum {checksum:#x} is wrong")

    debug = [name for name in found if name.startswith(".debug") or name.startswith(".zdebug")]
    if debug:
        failures.append("the DLL keeps debug sections: " + " ".join(debug))

    link = found.get(".gnu_debuglink")
    debug_file = dll + ".debug"
    if link is None:
        failures.append("the DLL has no .gnu_debuglink section")
    else:
        name = link[:link.index(b"\0")].decode("ascii")
        crc = struct.unpack_from("<I", link, (len(name) + 4) // 4 * 4)[0]
        expected_name = debug_file.replace("\\", "/").rsplit("/", 1)[-1]
        if name != expected_name:
            failures.append(f".gnu_debuglink names {name}, not {expected_name}")
        elif crc != zlib.crc32(open(debug_file, "rb").read()):
            failures.append(f".gnu_debuglink's CRC {crc:#010x} is not that of {expected_name}")

    for path in (dll, debug_file):
        data = open(path, "rb").read()
        for folder in folders:
            if folder.encode() in data:
                failures.append(f"{path} contains the folder {folder}")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
