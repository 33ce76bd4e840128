#!/usr/bin/env python3
"""Makes the built-in cloud access values of the settings defaults.

Each value is an access query for one cloud table, zero-padded to 160 bytes,
enciphered with AES-128-CBC (zero IV, no padding) under the settings cipher
key and written as Base64: 216 characters ending in "==". Prints the C++
table rows of src/core/ConfigDefaults.cpp. The plain queries are placeholders
derived from the table names, so running the tool again gives the same rows.

Usage: make_cloud_access_values.py [16-character key]
"""
import base64
import hashlib
import subprocess
import sys

DEFAULT_KEY = "q7RmV2xKc9LpT4wZ"
EDITIONS = ["PellixMorv", "PellixCastr", "PellixFeldwyn", "PellixYarrowby"]
TABLES = ["DebugSaves", "FacebookSaves"]
PLAIN_SIZE = 160


def plain_query(table):
    digest = hashlib.sha256(("pk-cloud-" + table).encode()).digest()
    sig = base64.b64encode(digest).decode().replace("+", "%2B").replace("/", "%2F").replace("=", "%3D")
    return "sv=2015-04-05&tn=%s&sp=raud&se=2030-01-01&sig=%s" % (table.lower(), sig)


def encipher(key, text):
    data = text.encode().ljust(PLAIN_SIZE, b"\0")
    if len(data) > PLAIN_SIZE:
        raise SystemExit("query too long for %s" % text)
    out = subprocess.run(
        ["openssl", "enc", "-aes-128-cbc", "-nopad", "-K", key.encode().hex(), "-iv", "00" * 16],
        input=data, capture_output=True, check=True).stdout
    return base64.b64encode(out).decode()


def main():
    key = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_KEY
    if len(key) != 16:
        raise SystemExit("the key must have 16 characters")
    for edition in EDITIONS:
        values = [encipher(key, plain_query(edition + table)) for table in TABLES]
        assert all(len(v) == 216 and v.endswith("==") for v in values)
        print('    {"%s",' % edition)
        for v in values:
            print('     "%s",' % v)
        print("    },")


if __name__ == "__main__":
    main()
