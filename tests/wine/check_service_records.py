#!/usr/bin/env python3
"""Checks that every service whose start value differs from the demo machine's seed has its
"ChangeService" line in log.txt, and that every line of log.txt is whole.

usage: check_service_records.py SEED_REG EXPORTED_REG LOG_TXT
SEED_REG is the demo machine's registry file, EXPORTED_REG a `reg export` of the services key
(UTF-16), LOG_TXT the change log. Prints one line per finding; exit code 1 when one is a fault.
"""
import re
import sys

SECTION = re.compile(r'^\[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\([^\\\]]+)\]$', re.I)
START = re.compile(r'^"Start"=dword:([0-9a-fA-F]{8})$')
FIELD = re.compile(r'"((?:[^"]|"")*)"')


def start_values(text):
    values, service = {}, None
    for line in text.splitlines():
        line = line.strip()
        section = SECTION.match(line)
        if section:
            service = section.group(1)
        elif line.startswith('['):
            service = None
        elif service:
            start = START.match(line)
            if start:
                values[service.lower()] = (service, int(start.group(1), 16))
    return values


def main(seed_path, exported_path, log_path):
    with open(seed_path, encoding='cp1252') as f:
        seed = start_values(f.read())
    with open(exported_path, encoding='utf-16') as f:
        now = start_values(f.read())
    with open(log_path, 'rb') as f:
        raw = f.read().decode('cp1252')

    faults = 0
    lines = raw.split('\r\n')
    if lines and lines[-1] == '':
        lines.pop()
    else:
        print('FAULT log.txt does not end with CR LF')
        faults += 1
    records = set()
    for line in lines:
        fields = [field.replace('""', '"') for field in FIELD.findall(line)]
        if len(fields) != 7 or ','.join('"%s"' % f.replace('"', '""') for f in fields) != line:
            print('FAULT torn or malformed line: %r' % line)
            faults += 1
            continue
        if fields[0] == 'ChangeService':
            records.add((fields[1].lower(), fields[2], fields[3]))

    changed = 0
    for key, (name, before) in sorted(seed.items()):
        if key not in now or now[key][1] == before:
            continue
        changed += 1
        if (key, str(before), str(now[key][1])) not in records:
            print('FAULT %s went from %d to %d without its line' % (name, before, now[key][1]))
            faults += 1
    print('%d services changed, %d lines, %d faults' % (changed, len(lines), faults))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
