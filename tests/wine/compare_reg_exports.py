#!/usr/bin/env python3
"""Compares registry exports of `reg export` (UTF-16, "Version 5.00") value by value, with the type.

  compare_reg_exports.py equal BEFORE AFTER     exit 0 when every key holds the same values, each with
                                                 the same type and data; prints every difference
  compare_reg_exports.py has FILE KEY NAME       exit 0 when the key holds a value of that name
A missing file stands for a missing key: it holds nothing.
"""
import os
import sys


def read_export(path):
    """{key (lower case): {value name (lower case): (name, type and data as exported)}}"""
    keys = {}
    if not os.path.exists(path):
        return keys
    raw = open(path, 'rb').read()
    text = raw.decode('utf-16') if raw[:2] in (b'\xff\xfe', b'\xfe\xff') else raw.decode('cp1252')
    lines = text.replace('\r\n', '\n').split('\n')
    # A value's data may go on over lines that end in a backslash.
    joined, pending = [], ''
    for line in lines:
        if pending:
            line = pending + line.lstrip()
            pending = ''
        if line.endswith('\\') and '=' in line and not line.startswith('['):
            pending = line[:-1]
            continue
        joined.append(line)
    key = None
    for line in joined:
        if line.startswith('[') and line.endswith(']'):
            key = line[1:-1]
            keys.setdefault(key.lower(), {})
        elif key is not None and line and (line.startswith('"') or line.startswith('@')):
            name, data = split_value(line)
            keys[key.lower()][name.lower()] = (name, data)
    return keys


def split_value(line):
    if line.startswith('@='):
        return '@', line[2:]
    name, i = '', 1
    while i < len(line):
        c = line[i]
        if c == '\\' and i + 1 < len(line):
            name += line[i + 1]
            i += 2
            continue
        if c == '"':
            break
        name += c
        i += 1
    return name, line[i + 2:]  # after the closing quote and "="


def kind(data):
    if data.startswith('"'):
        return 'REG_SZ'
    return data.split(':', 1)[0]


def equal(before_path, after_path):
    before, after = read_export(before_path), read_export(after_path)
    differences = []
    for key in sorted(set(before) | set(after)):
        old, new = before.get(key, {}), after.get(key, {})
        if key not in after:
            differences.append(f'[{key}] is gone')
        elif key not in before:
            differences.append(f'[{key}] is new')
        for name in sorted(set(old) | set(new)):
            if old.get(name) == new.get(name):
                continue
            shown = (old.get(name) or new.get(name))[0]
            was = f'{kind(old[name][1])} {old[name][1]}' if name in old else 'missing'
            now = f'{kind(new[name][1])} {new[name][1]}' if name in new else 'missing'
            differences.append(f'[{key}] "{shown}": before {was}, after {now}')
    for difference in differences:
        print(difference)
    return 0 if not differences else 1


def has(path, key, name):
    return 0 if name.lower() in read_export(path).get(key.lower(), {}) else 1


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == 'equal':
        sys.exit(equal(sys.argv[2], sys.argv[3]))
    if len(sys.argv) == 5 and sys.argv[1] == 'has':
        sys.exit(has(sys.argv[2], sys.argv[3], sys.argv[4]))
    print(__doc__)
    sys.exit(2)
