"""Reads the ICNS container's info entry with Python's own property-list reader, which is not
ours: it must be a keyed archive of {"name": "icon", "assetcatalog-reference": {}}."""

import plistlib
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    at = 8
    while at < len(data):
        kind, length = data[at:at + 4], struct.unpack(">I", data[at + 4:at + 8])[0]
        if kind == b"info":
            archive = plistlib.loads(data[at + 8:at + length])
            objects = archive["$objects"]
            root = objects[archive["$top"]["root"].data]
            keys = [objects[uid.data] for uid in root["NS.keys"]]
            values = [objects[uid.data] for uid in root["NS.objects"]]
            assert archive["$archiver"] == "NSKeyedArchiver", archive
            assert keys == ["name", "assetcatalog-reference"], keys
            assert values[0] == "icon" and values[1]["NS.keys"] == [], values
            print("info entry ok")
            return 0
        at += length
    print("no info entry")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
