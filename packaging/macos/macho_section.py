"""Writes the bytes of one section of a Mach-O executable to standard output.

Usage: macho_section.py EXECUTABLE SEGMENT SECTION

A universal file gives the section of its arm64 slice. Exits 1 with a message when the file is not
a 64-bit Mach-O or has no such section. Apple's own tools print sections only as hexadecimal words,
whose order depends on the architecture, so verify.sh reads the bytes with this instead.
"""

import struct
import sys

MH_MAGIC_64 = 0xFEEDFACF
FAT_MAGIC = 0xCAFEBABE
FAT_MAGIC_64 = 0xCAFEBABF
LC_SEGMENT_64 = 0x19
CPU_TYPE_ARM64 = 0x0100000C


class NotFound(Exception):
    pass


def name(raw):
    return raw.split(b"\0", 1)[0].decode("ascii", "replace")


def thin_section(data, base, segment, section):
    if len(data) < base + 32 or struct.unpack_from("<I", data, base)[0] != MH_MAGIC_64:
        raise NotFound("not a 64-bit Mach-O file")
    ncmds, = struct.unpack_from("<I", data, base + 16)
    at = base + 32
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<II", data, at)
        if size < 8:
            raise NotFound("a load command with a broken size")
        if cmd == LC_SEGMENT_64 and name(data[at + 8:at + 24]) == segment:
            nsects, = struct.unpack_from("<I", data, at + 64)
            for index in range(nsects):
                header = at + 72 + index * 80
                if name(data[header:header + 16]) != section:
                    continue
                length, = struct.unpack_from("<Q", data, header + 40)
                offset, = struct.unpack_from("<I", data, header + 48)
                start = base + offset
                if start + length > len(data):
                    raise NotFound(f"{segment},{section} runs past the end of the file")
                return data[start:start + length]
        at += size
    raise NotFound(f"no {segment},{section} section")


def section_bytes(data, segment, section):
    magic, = struct.unpack_from(">I", data, 0) if len(data) >= 4 else (0,)
    if magic not in (FAT_MAGIC, FAT_MAGIC_64):
        return thin_section(data, 0, segment, section)
    count, = struct.unpack_from(">I", data, 4)
    entry = 20 if magic == FAT_MAGIC else 32
    for index in range(count):
        at = 8 + index * entry
        cputype, = struct.unpack_from(">I", data, at)
        if magic == FAT_MAGIC:
            offset, = struct.unpack_from(">I", data, at + 8)
        else:
            offset, = struct.unpack_from(">Q", data, at + 8)
        if cputype == CPU_TYPE_ARM64:
            return thin_section(data, offset, segment, section)
    raise NotFound("no arm64 slice")


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    path, segment, section = sys.argv[1:]
    try:
        with open(path, "rb") as file:
            data = file.read()
        sys.stdout.buffer.write(section_bytes(data, segment, section))
    except (OSError, NotFound, struct.error) as error:
        print(f"{path}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
