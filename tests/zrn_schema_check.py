#!/usr/bin/env python3
"""The JSON that zrn writes for every bundled example, and for a generated
large file, validated against the published schema (draft 2020-12) with a
real validator; the JSON Lines of zrn check --json against its verdict. A
file of long names shows their start beside their identifiers, marked as
cut."""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema


def long_names_cut(document):
    """Whether every name beside an identifier of the long-names file is cut
    to at most 256 bytes as written and marked, where the name is long."""
    marked = 0
    ok = True

    def walk(node):
        nonlocal marked, ok
        if isinstance(node, dict):
            for key, value in node.items():
                if key.endswith("_name_truncated"):
                    name = node[key[: -len("_truncated")]]
                    written = json.dumps(name, ensure_ascii=False)[1:-1].encode("utf-8")
                    if value is not True or len(written) > 256 or len(written) < 250:
                        print(f"FAIL long names: {key}: {len(written)} bytes written")
                        ok = False
                    marked += 1
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    walk(document["records"])
    # form size, form field and its font, column, tree owner and branch,
    # form tree, help, value, pair (read and write), mapping (three)
    if marked < 14:
        print(f"FAIL long names: only {marked} names marked as cut")
        ok = False
    return ok


OUTSIDE_TABLES = ("dbase_name", "table_name", "file_name", "server_app")


def outside_tables_named(schema):
    """Whether every link's definition has one member for the outside table it
    reads, required, whose description names that member for every kind."""
    ok = True
    for name, definition in schema["$defs"].items():
        properties = definition.get("properties", {})
        kind = properties.get("kind", {}).get("const", "")
        if not name.startswith("record_") or "link" not in kind or kind == "dbase_link20":
            continue
        members = [member for member in OUTSIDE_TABLES if member in properties]
        if len(members) != 1 or members[0] not in definition["required"]:
            print(f"FAIL {name}: outside table in {members}")
            ok = False
            continue
        description = properties[members[0]]["description"]
        if not all(member in description for member in OUTSIDE_TABLES):
            print(f"FAIL {name}: {members[0]} does not say what the other kinds call it")
            ok = False
    return ok


def main():
    zrn, schema_path, build, make_large, make_hostile = sys.argv[1:6]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    document = jsonschema.Draft202012Validator(schema)
    verdict = jsonschema.Draft202012Validator({"$ref": "#/$defs/verdict", "$defs": schema["$defs"]})
    failures = 0 if outside_tables_named(schema) else 1
    with tempfile.TemporaryDirectory() as scratch:
        large = os.path.join(scratch, "large.zrn")
        subprocess.run([make_large, large, "1"], check=True, stdout=subprocess.DEVNULL)
        long_names = os.path.join(scratch, "long.zrn")
        subprocess.run([make_hostile, long_names, "long"], check=True)
        files = [os.path.join(build, name) for name in
                 ("example.zrn", "example-bad.zrn", "example-locked.zrn")] + [large, long_names]
        for path in files:
            for options in ([], ["--object-code"], ["--encoding", "cp437"]):
                run = subprocess.run([zrn, "json", *options, path], capture_output=True, cwd=scratch)
                # A verdict's bit: sound, repaired, protected or damaged.
                if run.returncode not in (0, 1, 2, 4):
                    print(f"FAIL {path} {options}: exit {run.returncode}: {run.stderr!r}")
                    failures += 1
                    continue
                output = json.loads(run.stdout.decode("utf-8"))
                if output.get("format") != schema["$id"]:
                    print(f"FAIL {path} {options}: format {output.get('format')!r}, not {schema['$id']}")
                    failures += 1
                    continue
                if path == large:
                    # The validator takes seconds per megabyte: the large
                    # file's frame with its first and last records.
                    output["records"] = output["records"][:400] + output["records"][-100:]
                if path == long_names:
                    failures += not long_names_cut(output)
                errors = list(document.iter_errors(output))
                for error in errors[:5]:
                    print(f"FAIL {path} {options}: {error.json_path}: {error.message}")
                failures += len(errors) > 0
        run = subprocess.run([zrn, "check", "--json", *files], capture_output=True, cwd=scratch)
        for line in run.stdout.decode("utf-8").splitlines():
            errors = list(verdict.iter_errors(json.loads(line)))
            for error in errors[:5]:
                print(f"FAIL check --json: {error.json_path}: {error.message}")
            failures += len(errors) > 0
    print(f"{len(files) * 3 + 2 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
