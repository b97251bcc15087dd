#!/usr/bin/env python3
"""Sets the user and group ids in a zip's Unix extra fields (0x7875) to 0, in place.

Every entry has the field twice, in its local header and in the central directory.
Only the id bytes change: sizes, offsets and the compressed data stay as they are.
"""
import struct
import sys

UNIX_OWNER_FIELD = 0x7875
END_OF_DIRECTORY = b"PK\x05\x06"
CENTRAL_HEADER = b"PK\x01\x02"
LOCAL_HEADER = b"PK\x03\x04"


def clear_owner(data, start, length):
    """Zeroes the ids of the owner field among the extra fields in data[start:start+length]."""
    pos, end = start, start + length
    while pos + 4 <= end:
        field_id, size = struct.unpack_from("<HH", data, pos)
        body = pos + 4
        if body + size > end:
            raise ValueError("extra field runs past its header")
        if field_id == UNIX_OWNER_FIELD and size >= 1 and data[body] == 1:
            uid_size = data[body + 1]
            gid_size = data[body + 2 + uid_size]
            if 3 + uid_size + gid_size > size:
                raise ValueError("owner field shorter than its ids")
            data[body + 2:body + 2 + uid_size] = bytes(uid_size)
            data[body + 3 + uid_size:body + 3 + uid_size + gid_size] = bytes(gid_size)
        pos = body + size


def main(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    eocd = data.rfind(END_OF_DIRECTORY)
    if eocd < 0:
        raise ValueError("no end of central directory")
    entries, _, directory = struct.unpack_from("<HII", data, eocd + 10)
    pos = directory
    for _ in range(entries):
        if data[pos:pos + 4] != CENTRAL_HEADER:
            raise ValueError("bad central directory entry at %d" % pos)
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, pos + 28)
        (local,) = struct.unpack_from("<I", data, pos + 42)
        clear_owner(data, pos + 46 + name_len, extra_len)
        if data[local:local + 4] != LOCAL_HEADER:
            raise ValueError("bad local header at %d" % local)
        local_name_len, local_extra_len = struct.unpack_from("<HH", data, local + 26)
        clear_owner(data, local + 30 + local_name_len, local_extra_len)
        pos += 46 + name_len + extra_len + comment_len
    with open(path, "r+b") as f:
        f.write(data)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (OSError, ValueError, struct.error, IndexError) as e:
        sys.exit("zip_owner.py: %s: %s" % (sys.argv[1], e))
