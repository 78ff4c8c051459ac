"""Prints the functions that runs of a program executed, run by run.

    python3 scripts/start_order.py PROGRAM CALLGRIND_OUT...

Each CALLGRIND_OUT is what `valgrind --tool=callgrind --dump-instr=yes
--compress-pos=no` wrote for one run of PROGRAM. Every instruction address in
it is mapped to the symbol of PROGRAM that holds it. The functions of the
first run come first, by name, then those that the second run added, and so
on: each symbol is printed once. The linker reads the list (`--symbol-ordering-file`) and places those
functions side by side.

valgrind's processor lacks some extensions that the machine running the
program may have, so glibc picks other variants of its string functions under
it (`__strlen_sse2` where a machine takes `__strlen_evex`): every variant of a
string function that ran is listed with it.
"""

import bisect
import re
import subprocess
import sys

VARIANT = re.compile(r"^(__[a-z0-9]+(?:_chk)?)_(?:sse2|ssse3|sse4|avx|evex|erms)")


def code_symbols(program):
    """(address, size, names) of every function of PROGRAM, by address; the
    names are the function's own and its aliases'."""
    listing = subprocess.run(
        ["nm", "--numeric-sort", "--print-size", "--defined-only", program],
        capture_output=True, text=True, check=True).stdout
    functions = {}
    for line in listing.splitlines():
        fields = line.split()
        # Symbols without a size are labels the linker placed (the ends of
        # tables and such), not functions.
        if len(fields) == 4 and fields[2] in "tTwWiI":
            start, size = int(fields[0], 16), int(fields[1], 16)
            functions.setdefault((start, size), []).append(fields[3])
    return [(start, size, names) for (start, size), names in sorted(functions.items())]


def executed_addresses(callgrind_out):
    address = re.compile(r"^(0x[0-9a-f]+) ")
    with open(callgrind_out, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = address.match(line)
            if match:
                yield int(match.group(1), 16)


def main(program, outputs):
    functions = code_symbols(program)
    starts = [start for start, _, _ in functions]
    variants = {}
    for _, _, names in functions:
        for name in names:
            match = VARIANT.match(name)
            if match:
                variants.setdefault(match.group(1), []).append(name)

    listed = set()
    order = []
    for output in outputs:
        ran = set()
        for address in executed_addresses(output):
            index = bisect.bisect_right(starts, address) - 1
            if index < 0:
                continue
            start, size, names = functions[index]
            if address >= start + size or names[0] in ran:
                continue
            for name in names:
                ran.add(name)
                match = VARIANT.match(name)
                ran.update(variants.get(match.group(1), []) if match else [])
        # callgrind writes a run's functions in an order of its own, which
        # moves with the program's layout: sorted by name, the list stays
        # the same from one writing to the next.
        order += sorted(ran - listed)
        listed |= ran
    print("\n".join(order))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
