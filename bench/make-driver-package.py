#!/usr/bin/env python3
"""Writes a deterministic driver-like package folder: INF and XML text,
localised resource tables, and binaries that compress like real driver DLLs
(repeated code-like blocks mixed with incompressible data and cabinet files).
About 47 MB of files that 7-Zip packs to about 20 MB."""
import os
import random
import sys

out = sys.argv[1]
rng = random.Random(20240611)
words = [''.join(rng.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rng.randint(3, 10))) for _ in range(4000)]


def write(path, data):
    full = os.path.join(out, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as f:
        f.write(data)


def text(size):
    lines = []
    total = 0
    while total < size:
        line = '%s = "%s"\r\n' % (rng.choice(words), ' '.join(rng.choice(words) for _ in range(rng.randint(2, 9))))
        lines.append(line)
        total += len(line)
    return ''.join(lines).encode()[:size]


def binary(size):
    # Code-like: a pool of instruction blocks reused with small changes.
    pool = [rng.randbytes(rng.randint(64, 512)) for _ in range(300)]
    parts = []
    total = 0
    while total < size:
        if rng.random() < 0.04:
            block = rng.randbytes(rng.randint(256, 4096))
        else:
            block = bytearray(rng.choice(pool))
            for _ in range(rng.randint(0, 4)):
                block[rng.randrange(len(block))] = rng.randrange(256)
            block = bytes(block)
        parts.append(block)
        total += len(block)
    return b''.join(parts)[:size]


for arch in ('x64', 'x86'):
    for i in range(6):
        write('Driver/%s/vkprn%02d.dll' % (arch, i), binary(2_600_000))
    write('Driver/%s/vkprn.inf' % arch, text(400_000))
    write('Driver/%s/vkprn.cat' % arch, rng.randbytes(300_000))
    for i in range(3):
        write('Driver/%s/data%d.cab' % (arch, i), rng.randbytes(1_100_000))
for lang in ('de', 'en', 'fr', 'ja', 'zh', 'ko', 'ar', 'he', 'ru', 'es'):
    write('Resources/%s/strings.xml' % lang, text(300_000))
    write('Resources/%s/help.chm' % lang, binary(200_000))
write('Setup.exe', binary(1_500_000))
write('config.qs3', text(60_000))
