#!/usr/bin/env python3
"""Writes a tgsim state file with N gateways, the same for the same N.

    bench/gateways_state.py N > state.json

Most records look like the service's own; a few carry what the writers must
get right: names with quotes, backslashes, <, >, &, control characters and
text outside ASCII, no resource group, other statuses and time fractions.
"""
import json
import sys

ACCOUNT = "4f9c2d7e1a6b4c3d8e5f0a1b2c3d4e5f"
GROUP = "7f8a3c52-1d4e-4b6f-9a2c-5e8d0b1f3a47"
GROUP_HREF = "https://resource-controller.quarrix.example/v2/resource_groups/" + GROUP
LOCATIONS = ["qx-central", "qx-east", "qx-north", "qx-west", "qx-pacific", "qx-south"]
STATUSES = ["available", "available", "available", "pending", "failed", "deleting"]
ODD_NAMES = [
    'quote"and\\backslash',
    "<script>&amp;</script>",
    "tab\there\nnewline",
    "bell\u0007escape\u001b[31mred",
    "caf\u00e9-\u6771\u4eac-\U0001F680",
    "line\u2028separator",
    "",
]


def gateway_id(i):
    return "%08x-%04x-4%03x-a%03x-%012x" % (i * 2654435761 % 2**32, i % 65536, i % 4096,
                                             (i * 7) % 4096, i * 11400714819323198485 % 2**48)


def created_at(i):
    day = 1 + i % 28
    hour, minute, second = i % 24, (i * 7) % 60, (i * 13) % 60
    fraction = ["", ".5", ".120", ".123456789", ".000"][i % 5]
    return "2026-%02d-%02dT%02d:%02d:%02d%sZ" % (1 + i % 12, day, hour, minute, second, fraction)


def gateway(i):
    gid = gateway_id(i)
    location = LOCATIONS[i % len(LOCATIONS)]
    record = {
        "created_at": created_at(i),
        "crn": "crn:quarrix:transit:%s:%s:gateway/%s" % (location, ACCOUNT, gid),
        "global": i % 3 == 0,
        "id": gid,
        "location": location,
        "name": ODD_NAMES[i // 97 % len(ODD_NAMES)] if i % 97 == 5 else "gateway-%05d" % i,
        "status": STATUSES[i % len(STATUSES)],
    }
    if i % 50 != 7:
        record["resource_group"] = {"href": GROUP_HREF, "id": GROUP}
    return {"gateway": record, "seq": i + 1, "pending_reads": 0, "connections": []}


def main():
    count = int(sys.argv[1])
    doc = {"version": 1, "next_seq": count + 1, "gateways": [gateway(i) for i in range(count)]}
    json.dump(doc, sys.stdout, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
