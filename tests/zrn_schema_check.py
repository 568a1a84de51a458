#!/usr/bin/env python3
"""The JSON that zrn writes for every bundled example, and for a generated
large file, validated against the published schema (draft 2020-12) with a
real validator, as one document and as the JSON Lines of zrn json --lines,
which hold the document line by line; the JSON Lines of zrn check --json
against its verdict. The schema refuses what zrn never writes. A file of
long names shows their start beside their identifiers, marked as cut."""
import copy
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


def lines_hold_the_document(lines, document):
    """Whether the lines of --lines are the document's members, line by line:
    the header line's format, file and header, a line for each record, the
    end record when the scan reached it, the function usage and the verdict."""
    if len(lines) < 3:
        return False
    lines = copy.deepcopy(lines)
    kinds = [line.pop("line", None) for line in lines]
    ends = 1 if "end" in kinds else 0
    records = len(lines) - 3 - ends
    if kinds != (["header"] + ["record"] * records + ["end"] * ends +
                 ["function_usage", "verdict"]):
        return False
    rebuilt = dict(lines[0])
    rebuilt["records"] = lines[1:1 + records]
    if ends:
        rebuilt["end"] = lines[1 + records]
    rebuilt["function_usage"] = lines[-2]["function_usage"]
    rebuilt["verdict"] = lines[-1]
    return list(rebuilt) == list(document) and rebuilt == document


def refused(validator, value):
    return not validator.is_valid(value)


def refusals(document_validator, line_validator, document, lines):
    """What the schema must refuse, made from valid output of the example:
    each a name and whether it was refused."""
    def changed(value, change):
        value = copy.deepcopy(value)
        change(value)
        return value

    help_line = next(line for line in lines if line.get("kind") == "field_help")
    return [
        ("a record of the document with a line member", refused(document_validator, changed(
            document, lambda d: d["records"][0].update(line="record")))),
        ("a document's verdict with a line member", refused(document_validator, changed(
            document, lambda d: d["verdict"].update(line="verdict")))),
        ("a document without its format", refused(document_validator, changed(
            document, lambda d: d.pop("format")))),
        ("a document of another format", refused(document_validator, changed(
            document, lambda d: d.update(format="urn:zrn:json:3")))),
        ("a function named with its parenthesis", refused(document_validator, changed(
            document, lambda d: d["function_usage"][0].update(function_name="@ROUND(")))),
        ("an expression that does not say what it is", refused(document_validator, changed(
            document, lambda d: next(r for r in d["records"] if r["kind"] == "field_tree")
            ["nodes"][0]["condition"].pop("kind")))),
        ("a record line with a member of no record", refused(line_validator, changed(
            help_line, lambda l: l.update(extra=1)))),
        ("a record line without a member of its kind", refused(line_validator, changed(
            help_line, lambda l: l.pop("help_text")))),
        ("a record line that says it is none", refused(line_validator, changed(
            help_line, lambda l: l.pop("line")))),
        ("a record line that says it is the header", refused(line_validator, changed(
            help_line, lambda l: l.update(line="header")))),
        ("a header line without its format", refused(line_validator, changed(
            lines[0], lambda l: l.pop("format")))),
        ("a function usage line with a record's member", refused(line_validator, changed(
            lines[-2], lambda l: l.update(kind="field_help")))),
        ("a verdict line with a member of no verdict", refused(line_validator, changed(
            lines[-1], lambda l: l.update(extra=1)))),
    ]


def main():
    zrn, schema_path, build, make_large, make_hostile = sys.argv[1:6]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    document = jsonschema.Draft202012Validator(schema)
    verdict = jsonschema.Draft202012Validator({"$ref": "#/$defs/verdict", "$defs": schema["$defs"]})
    line = jsonschema.Draft202012Validator({"$ref": "#/$defs/line", "$defs": schema["$defs"]})
    passed = 0
    failed = 0

    def check(what, ok):
        nonlocal passed, failed
        if ok:
            passed += 1
        else:
            print(f"FAIL {what}")
            failed += 1

    def valid(what, validator, value):
        errors = list(validator.iter_errors(value))
        for error in errors[:5]:
            print(f"FAIL {what}: {error.json_path}: {error.message}")
        return not errors

    check("outside tables", outside_tables_named(schema))
    with tempfile.TemporaryDirectory() as scratch:
        large = os.path.join(scratch, "large.zrn")
        subprocess.run([make_large, large, "1"], check=True, stdout=subprocess.DEVNULL)
        long_names = os.path.join(scratch, "long.zrn")
        subprocess.run([make_hostile, long_names, "long"], check=True)
        files = [os.path.join(build, name) for name in
                 ("example.zrn", "example-bad.zrn", "example-locked.zrn")] + [large, long_names]
        for path in files:
            for options in ([], ["--object-code"], ["--encoding", "cp437"]):
                what = f"{path} {' '.join(options)}"
                run = subprocess.run([zrn, "json", *options, path], capture_output=True, cwd=scratch)
                lines_run = subprocess.run([zrn, "json", "--lines", *options, path],
                                           capture_output=True, cwd=scratch)
                # A verdict's bit: sound, repaired, protected or damaged.
                if run.returncode not in (0, 1, 2, 4) or lines_run.returncode != run.returncode:
                    check(f"{what}: exit {run.returncode}, with --lines {lines_run.returncode}: "
                          f"{run.stderr!r}", False)
                    continue
                output = json.loads(run.stdout.decode("utf-8"))
                text = lines_run.stdout.decode("utf-8")
                lines = [json.loads(value) for value in text.splitlines()]
                check(f"{what}: format {output.get('format')!r}, not {schema['$id']}",
                      output.get("format") == schema["$id"] == lines[0].get("format"))
                check(f"{what} --lines: not the document line by line",
                      text.endswith("\n") and lines_hold_the_document(lines, output))
                if path == large:
                    # The validator takes seconds per megabyte: the large
                    # file's frame with its first and last records.
                    output["records"] = output["records"][:400] + output["records"][-100:]
                    lines = lines[:400] + lines[-100:]
                if path == long_names:
                    check(f"{what}: long names", long_names_cut(output))
                check(what, valid(what, document, output))
                check(f"{what} --lines", all(valid(f"{what} --lines: line {n}", line, value)
                                             for n, value in enumerate(lines)))
                if path == files[0] and options == ["--object-code"]:
                    for name, ok in refusals(document, line, output, lines):
                        check(f"the schema takes {name}", ok)
        run = subprocess.run([zrn, "check", "--json", *files], capture_output=True, cwd=scratch)
        values = run.stdout.decode("utf-8").splitlines()
        check("check --json", len(values) == len(files) and
              all(valid("check --json", verdict, json.loads(value)) for value in values))
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
