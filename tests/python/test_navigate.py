"""examples/navigate.py: its functions on the example result, on small
results made here for the rules the example does not show, and over the
real results of the corpus; and what the program prints."""

import json
import os
import pathlib
import runpy
import shlex
import subprocess
import sys

import pytest

import corpus
from brindle.ort import CopyrightFinding, LicenseFinding, OrtResult

ROOT = pathlib.Path(__file__).resolve().parents[2]
NAVIGATE = ROOT / "examples" / "navigate.py"
NAMES = runpy.run_path(str(NAVIGATE), run_name="navigate")
direct_dependencies, dependents, scan_findings, transitive_dependencies, why = (
    NAMES[name] for name in ("direct_dependencies", "dependents", "scan_findings", "transitive_dependencies", "why"))

SERVER = "Gradle:org.example.tidepool:tidepool-server:1.4.0"
WEB = "NPM::tidepool-web:1.4.0"
TIDES = "Maven:org.example.tides:tide-tables:3.2.1"
JSON = "Maven:org.example.json:tiny-json:0.9.4"
CHECKMATE = "Maven:org.example.test:checkmate:5.0.0"
COLOURS, FOLD, HEX = "NPM::colour-names:2.3.0", "NPM::left-fold:1.0.2", "NPM::hex-rgb:1.1.0"


@pytest.fixture(scope="module")
def example():
    return OrtResult.from_yaml_file(str(ROOT / "examples" / "result.yml"))


def places(found):
    return [(path, finding.location.start_line, finding.license if isinstance(finding, LicenseFinding)
             else finding.statement) for path, finding in found]


def test_the_example_result(example):
    # Both forms: the Gradle project's scope tree, the NPM project's graph,
    # where colour-names has two nodes (fragments) with an edge each and
    # hex-rgb is also a root without a node.
    direct = direct_dependencies(example)
    assert list(direct.items()) == [
        ((SERVER, "runtimeClasspath"), [TIDES]),
        ((SERVER, "testRuntimeClasspath"), [CHECKMATE]),
        ((WEB, "dependencies"), [COLOURS]),
        ((WEB, "devDependencies"), [FOLD, COLOURS, HEX]),
    ]
    assert dependents(example) == {
        CHECKMATE: [SERVER], JSON: [TIDES], TIDES: [SERVER],
        COLOURS: [WEB], HEX: [COLOURS, WEB], FOLD: [COLOURS, WEB],
    }
    # One repository holds both projects, each under its own path; the web
    # project holds a sub-repository, scanned on its own; two packages come
    # from source artifacts; checkmate's could not be found.
    findings = {id: tuple(places(found) for found in scan_findings(example, id))
                for id in (SERVER, WEB, TIDES, JSON, COLOURS, CHECKMATE)}
    assert findings == {
        SERVER: ([("server/src/main/kotlin/Tides.kt", 1, "Apache-2.0")],
                 [("server/src/main/kotlin/Tides.kt", 1, "Copyright 2026 The Tidepool Authors")]),
        WEB: ([("web/src/index.js", 1, "Apache-2.0"), ("web/vendor/chart-kit/LICENSE", 1, "MIT")],
              [("web/src/index.js", 1, "Copyright 2026 The Tidepool Authors"),
               ("web/vendor/chart-kit/src/chart.js", 1, "Copyright (c) 2025 The Chart Kit Authors")]),
        TIDES: ([("META-INF/LICENSE", 1, "Apache-2.0")],
                [("org/example/tides/Harmonics.java", 2, "Copyright (c) 2019-2025 Tide Tables contributors")]),
        JSON: ([("org/example/json/Reader.java", 1, "MIT"), ("org/example/json/third_party/strtod.c", 3, "GPL-2.0-only")],
               [("org/example/json/Reader.java", 1, "Copyright (c) 2024 Ada Example")]),
        COLOURS: ([], []),
        CHECKMATE: ([], []),
    }
    licenses, copyrights = scan_findings(example, SERVER)
    assert type(licenses[0][1]) is LicenseFinding and type(copyrights[0][1]) is CopyrightFinding


def navigate(*args):
    return subprocess.run([sys.executable, str(NAVIGATE), *args], cwd=ROOT, capture_output=True, text=True,
                          timeout=120)


def test_what_the_program_prints():
    run = navigate("examples/result.yml")
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == f"""\
{SERVER}
  runtimeClasspath (reaches 2 in all)
    {TIDES}
  testRuntimeClasspath (reaches 1 in all)
    {CHECKMATE}
{WEB}
  dependencies (reaches 2 in all)
    {COLOURS}
  devDependencies (reaches 3 in all)
    {FOLD}
    {COLOURS}
    {HEX}
"""
    run = navigate("examples/result.yml", WEB)
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == f"""\
{WEB}
  depended on directly by:
    (nothing)
  reached from:
    (nothing)
  license findings:
    web/src/index.js:1-2 Apache-2.0
    web/vendor/chart-kit/LICENSE:1-21 MIT
  copyright findings:
    web/src/index.js:1-1 Copyright 2026 The Tidepool Authors
    web/vendor/chart-kit/src/chart.js:1-1 Copyright (c) 2025 The Chart Kit Authors
"""
    # hex-rgb is reached from devDependencies alone, as a root without a
    # node: the node of colour-names that dependencies reach leads elsewhere.
    run = navigate("examples/result.json", HEX)
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == f"""\
{HEX}
  depended on directly by:
    {COLOURS}
    {WEB}
  reached from:
    {WEB} devDependencies: {HEX}
  license findings:
    (none)
  copyright findings:
    (none)
"""


@pytest.mark.parametrize("args, status, error", [
    (["examples/result.yml", "NPM::nope:1"], 1, "navigate: examples/result.yml: nothing in it has the id NPM::nope:1\n"),
    (["examples/missing.yml"], 1, "navigate: examples/missing.yml: No such file or directory"),
    (["examples/repository-configuration.yml"], 1, "navigate: examples/repository-configuration.yml: "),
    ([], 2, "usage: navigate [-h] RESULT [ID]\n"),
])
def test_what_the_program_cannot_do(args, status, error):
    run = navigate(*args)
    assert (run.returncode, run.stdout) == (status, "")
    assert run.stderr.startswith(error) and "Traceback" not in run.stderr


def test_the_readme_commands():
    # The README's lines that run the program (without scripts/sid, which
    # these tests already run in), and those for a Python of one's own: the
    # program run with it, and its functions imported from its folder.
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    commands = [line.split() for line in readme.splitlines() if "scripts/python examples/navigate.py" in line]
    assert [args for *_, args in (line.partition("examples/navigate.py ") for line in map(" ".join, commands))] == [
        "examples/result.yml", f"examples/result.yml {HEX}"]
    for sid, python, program, *args in commands:
        assert (sid, python, program) == ("scripts/sid", "scripts/python", "examples/navigate.py")
        run = navigate(*args)
        assert (run.returncode, run.stderr) == (0, "")
        assert run.stdout.startswith(args[-1] if len(args) == 2 else SERVER + "\n")
    own = [shlex.split(line) for line in readme.splitlines()
           if line.startswith(("    python examples/navigate.py", "    PYTHONPATH=examples python "))]
    assert [words[:2] for words in own] == [["python", "examples/navigate.py"], ["PYTHONPATH=examples", "python"]]
    (_, _, *args), (_, _, *code) = own
    run = navigate(*args)
    assert (run.returncode, run.stderr) == (0, "") and run.stdout.startswith(f"{HEX}\n")
    run = subprocess.run([sys.executable, *code], cwd=ROOT, capture_output=True, text=True, timeout=120,
                         env={**os.environ, "PYTHONPATH": "examples"})
    assert (run.returncode, run.stderr) == (0, "") and "Returns a dict from each (project id" in run.stdout


# Small results made for the rules that the example does not show.

VCS = {"revision": ""}
ENVIRONMENT = {"ort_version": "v", "build_jdk": "j", "java_version": "j", "os": "o", "processors": 1,
               "max_memory": 1}
REPOSITORY = {"vcs": VCS, "vcs_processed": VCS, "config": {}}


def project(id, scopes=None, scope_names=None):
    made = {"id": id, "definition_file_path": "", "declared_licenses": [], "declared_licenses_processed": {},
            "vcs": VCS, "vcs_processed": VCS, "homepage_url": ""}
    if scopes is not None:
        made["scopes"] = [{"name": name, "dependencies": refs} for name, refs in scopes.items()]
    if scope_names is not None:
        made["scope_names"] = scope_names
    return made


def ref(id, *dependencies):
    return {"id": id, "linkage": "DYNAMIC", "dependencies": list(dependencies)}


def graph(packages, scopes, nodes=(), edges=(), scope_roots=()):
    return {"packages": packages, "nodes": [{"pkg": pkg, "fragment": fragment} for pkg, fragment in nodes],
            "edges": [{"from": a, "to": b} for a, b in edges], "scope_roots": list(scope_roots),
            "scopes": {key: [{"root": root, "fragment": fragment} for root, fragment in roots]
                       for key, roots in scopes.items()}}


def analyzed_text(projects, graphs=None):
    run = {"start_time": "s", "end_time": "e", "environment": ENVIRONMENT, "config": {},
           "result": {"projects": projects, "packages": [], "dependency_graphs": graphs or {}}}
    return json.dumps({"repository": REPOSITORY, "analyzer": run})


def analyzed(projects, graphs=None):
    return OrtResult.from_yaml_str(analyzed_text(projects, graphs))


A, B, C, D = "T::a:1", "T::b:1", "T::c:1", "T::d:1"


@pytest.mark.parametrize("made, direct, depending", [
    # A cycle: a and b depend on each other.
    (analyzed([project("G:n:p:1", scope_names=["s"])],
              {"G": graph([A, B], {"n:p:1:s": [(0, 0)]}, nodes=[(0, 0), (1, 0)], edges=[(0, 1), (1, 0)])}),
     {("G:n:p:1", "s"): [A]}, {A: ["G:n:p:1", B], B: [A]}),
    # A project that depends on another project, which stands among the
    # graph's packages.
    (analyzed([project("G:n:p:1", scope_names=["s"]), project("G:n:q:1", scope_names=["s"])],
              {"G": graph(["G:n:q:1", A], {"n:p:1:s": [(0, 0)], "n:q:1:s": [(1, 0)]}, nodes=[(0, 0), (1, 0)],
                          edges=[(0, 1)])}),
     {("G:n:p:1", "s"): ["G:n:q:1"], ("G:n:q:1", "s"): [A]}, {"G:n:q:1": ["G:n:p:1"], A: ["G:n:q:1"]}),
    # The tree form, which wins over scope names; every depth counts.
    (analyzed([project("T:n:p:1", scopes={"compile": [ref(A, ref(B, ref(C))), ref(B)], "test": []},
                       scope_names=["other"])]),
     {("T:n:p:1", "compile"): [A, B], ("T:n:p:1", "test"): []}, {A: ["T:n:p:1"], B: [A, "T:n:p:1"], C: [B]}),
    # The older graph form: trees below scope_roots, no nodes.
    (analyzed([project("G:n:p:1", scope_names=["s"])],
              {"G": graph([A, B, C], {"n:p:1:s": [(0, 0)]},
                          scope_roots=[{"pkg": 0, "issues": [], "dependencies": [
                              {"pkg": 1, "issues": [], "dependencies": [{"pkg": 2, "issues": []}]}]}])}),
     {("G:n:p:1", "s"): [A]}, {A: ["G:n:p:1"], B: [A], C: [B]}),
    # A graph named otherwise than the project's type holds its key; where
    # two do, the one of its type wins.  Two fragments of one root give its
    # id once; a key that no graph holds gives an empty scope.
    (analyzed([project("Gradle:n:p:1", scope_names=["s", "t", "u"])],
              {"GradleInspector": graph([A, B], {"n:p:1:s": [(0, 0), (1, 0), (0, 1)], "n:p:1:t": [(0, 0)]}),
               "Gradle": graph([C], {"n:p:1:t": [(0, 0)]})}),
     {("Gradle:n:p:1", "s"): [A, B], ("Gradle:n:p:1", "t"): [C], ("Gradle:n:p:1", "u"): []},
     {A: ["Gradle:n:p:1"], B: ["Gradle:n:p:1"], C: ["Gradle:n:p:1"]}),
    # Indices that name nothing, negative ones too, are left out.
    (analyzed([project("G:n:p:1", scope_names=["s"])],
              {"G": graph([A, B], {"n:p:1:s": [(-1, 0), (2, 0), (0, 0)]}, nodes=[(0, 0), (1, 0), (-1, 0), (5, 0)],
                          edges=[(0, 1), (0, -1), (0, 2), (3, 1), (0, 9)])}),
     {("G:n:p:1", "s"): [A]}, {A: ["G:n:p:1"], B: [A]}),
    # No scopes at all, and no analyzer result.
    (analyzed([project("G:n:p:1")]), {}, {}),
    (OrtResult.from_yaml_str(json.dumps({"repository": REPOSITORY})), {}, {}),
], ids=["cycle", "project-on-project", "tree", "scope-roots", "graph-choice", "bad-indices", "no-scopes",
        "no-analyzer"])
def test_dependencies(made, direct, depending):
    assert list(direct_dependencies(made).items()) == list(direct.items())
    assert list(dependents(made).items()) == list(depending.items())


def test_reach_in_the_example_result(example):
    # colour-names has two nodes: the one dependencies reach leads to
    # left-fold, the other to hex-rgb.  Walking by packages would put
    # hex-rgb under dependencies too.
    assert transitive_dependencies(example) == {
        (SERVER, "runtimeClasspath"): [TIDES, JSON],
        (SERVER, "testRuntimeClasspath"): [CHECKMATE],
        (WEB, "dependencies"): [COLOURS, FOLD],
        (WEB, "devDependencies"): [FOLD, COLOURS, HEX],
    }
    assert {id: why(example, id) for id in (JSON, FOLD, HEX, WEB, "NPM::nope:1")} == {
        JSON: {(SERVER, "runtimeClasspath"): [TIDES, JSON]},
        FOLD: {(WEB, "dependencies"): [COLOURS, FOLD], (WEB, "devDependencies"): [FOLD]},
        HEX: {(WEB, "devDependencies"): [HEX]},
        WEB: {},
        "NPM::nope:1": {},
    }
    assert list(why(example, FOLD)) == [(WEB, "dependencies"), (WEB, "devDependencies")]


P, Q, S = "G:n:p:1", "G:n:q:1", ("G:n:p:1", "s")
E = "T::e:1"


@pytest.mark.parametrize("made, reached, paths", [
    # Breadth first: c is nearer through d than through a and b.
    (analyzed([project(P, scope_names=["s"])],
              {"G": graph([A, B, C, D], {"n:p:1:s": [(0, 0), (3, 0)]}, nodes=[(0, 0), (1, 0), (2, 0), (3, 0)],
                          edges=[(0, 1), (1, 2), (3, 2)])}),
     {S: [A, D, B, C]}, {C: {S: [D, C]}, B: {S: [A, B]}}),
    (analyzed([project(P, scope_names=["s"])],
              {"G": graph([A, B], {"n:p:1:s": [(0, 0)]}, nodes=[(0, 0), (1, 0)], edges=[(0, 1), (1, 0), (1, 1)])}),
     {S: [A, B]}, {A: {S: [A]}, B: {S: [A, B]}}),
    # a's second fragment leads to c, its first one to b alone; the way to
    # c goes through both nodes of a.
    (analyzed([project(P, scope_names=["s"])],
              {"G": graph([A, B, C], {"n:p:1:s": [(0, 0)]}, nodes=[(0, 0), (1, 0), (0, 1), (2, 0)],
                          edges=[(0, 1), (1, 2), (2, 3)])}),
     {S: [A, B, C]}, {C: {S: [A, B, A, C]}}),
    # A root without a node (b has no fragment 1) reaches its package alone,
    # not what b's node leads to.
    (analyzed([project(P, scope_names=["s"])],
              {"G": graph([A, B, C], {"n:p:1:s": [(0, 0), (1, 1)]}, nodes=[(0, 0), (1, 0), (2, 0)],
                          edges=[(1, 2)])}),
     {S: [A, B]}, {B: {S: [B]}, C: {}}),
    # Two nodes share a's pkg and fragment: the root names the first.
    (analyzed([project(P, scope_names=["s"])],
              {"G": graph([A, B, C], {"n:p:1:s": [(0, 0)]}, nodes=[(0, 0), (0, 0), (1, 0), (2, 0)],
                          edges=[(0, 2), (1, 3)])}),
     {S: [A, B]}, {C: {}}),
    # p depends on the project q, through q's node and its edges.
    (analyzed([project(P, scope_names=["s"]), project(Q, scope_names=["s"])],
              {"G": graph([Q, A, B], {"n:p:1:s": [(0, 0)], "n:q:1:s": [(1, 0)]}, nodes=[(0, 0), (1, 0), (2, 0)],
                          edges=[(0, 1), (1, 2)])}),
     {S: [Q, A, B], (Q, "s"): [A, B]}, {B: {S: [Q, A, B], (Q, "s"): [A, B]}, Q: {S: [Q]}}),
    # A project among the packages under their type, not its own (a Cargo
    # project as a crate): found by its id without the type, and named so.
    (analyzed([project("Cargo::p:1", scope_names=["s"]), project("Cargo::q:1", scope_names=["s"])],
              {"Cargo": graph(["Crate::q:1", A], {":p:1:s": [(0, 0)], ":q:1:s": [(1, 0)]},
                              nodes=[(0, 0), (1, 0)], edges=[(0, 1)])}),
     {("Cargo::p:1", "s"): ["Crate::q:1", A], ("Cargo::q:1", "s"): [A]},
     {A: {("Cargo::p:1", "s"): ["Crate::q:1", A], ("Cargo::q:1", "s"): [A]}, "Cargo::q:1": {}}),
    # Indices that name nothing are left out, with what lies only beyond
    # them: c only behind nodes whose pkg names nothing.
    (analyzed([project(P, scope_names=["s"])],
              {"G": graph([A, B, C], {"n:p:1:s": [(-1, 0), (3, 0), (0, 0)]},
                          nodes=[(0, 0), (1, 0), (-1, 0), (9, 0), (2, 0)],
                          edges=[(0, 2), (0, 3), (2, 4), (3, 4), (0, -1), (0, 99), (0, 1)])}),
     {S: [A, B]}, {C: {}}),
    # The older graph form: the trees of scope_roots by pkg and fragment;
    # d's root has no tree of its fragment, and pkg 9 names nothing.
    (analyzed([project(P, scope_names=["s"])],
              {"G": graph([A, B, C, D], {"n:p:1:s": [(0, 0), (3, 0)]}, scope_roots=[
                  {"pkg": 0, "dependencies": [{"pkg": 1, "dependencies": [{"pkg": 2}]},
                                              {"pkg": 9, "dependencies": [{"pkg": 3}]}]},
                  {"pkg": 3, "fragment": 1, "dependencies": [{"pkg": 2}]}])}),
     {S: [A, D, B, C]}, {C: {S: [A, B, C]}, D: {S: [D]}}),
    # The tree form: every reference is walked, those of ids met before
    # too (b below a lists e, b at the top nothing).
    (analyzed([project("T:n:p:1", scopes={"compile": [ref(A, ref(B, ref(C))), ref(D, ref(C))],
                                          "test": [ref(B), ref(A, ref(B, ref(E)))]})]),
     {("T:n:p:1", "compile"): [A, D, B, C], ("T:n:p:1", "test"): [B, A, E]},
     {C: {("T:n:p:1", "compile"): [D, C]}, E: {("T:n:p:1", "test"): [A, B, E]},
      B: {("T:n:p:1", "compile"): [A, B], ("T:n:p:1", "test"): [B]}}),
    # The graph named after the project's type is the one walked; a key
    # that no graph holds reaches nothing.
    (analyzed([project("Gradle:n:p:1", scope_names=["s", "u"])],
              {"GradleInspector": graph([A], {"n:p:1:s": [(0, 0)]}),
               "Gradle": graph([C, D], {"n:p:1:s": [(0, 0)]}, nodes=[(0, 0), (1, 0)], edges=[(0, 1)])}),
     {("Gradle:n:p:1", "s"): [C, D], ("Gradle:n:p:1", "u"): []}, {A: {}, D: {("Gradle:n:p:1", "s"): [C, D]}}),
    (OrtResult.from_yaml_str(json.dumps({"repository": REPOSITORY})), {}, {A: {}}),
], ids=["nearest-first", "cycle", "fragments", "root-without-node", "repeated-node", "project-on-project",
        "project-as-package", "bad-indices", "scope-roots", "tree", "graph-choice", "no-analyzer"])
def test_reach(made, reached, paths):
    assert list(transitive_dependencies(made).items()) == list(reached.items())
    direct = direct_dependencies(made)
    assert list(direct) == list(reached)
    assert all(reached[key][:len(ids)] == ids for key, ids in direct.items())
    assert {id: why(made, id) for id in paths} == paths


def test_what_the_program_prints_of_little(tmp_path):
    # A scope that no graph holds, a project without scopes, an id that only
    # a graph names, and a result without an analyzer run.
    (tmp_path / "little.json").write_text(analyzed_text(
        [project("G:n:p:1", scope_names=["s"]), project("G:n:q:1")],
        {"G": graph([A, B], {}, nodes=[(0, 0), (1, 0)], edges=[(0, 1)])}), encoding="utf-8")
    (tmp_path / "none.json").write_text(json.dumps({"repository": REPOSITORY}), encoding="utf-8")
    runs = [navigate(str(tmp_path / "little.json")), navigate(str(tmp_path / "little.json"), B),
            navigate(str(tmp_path / "none.json"))]
    assert [(run.returncode, run.stderr) for run in runs] == [(0, "")] * 3
    assert [run.stdout for run in runs] == [
        "G:n:p:1\n  s (no direct dependencies)\nG:n:q:1\n  (no scopes)\n",
        f"{B}\n  depended on directly by:\n    {A}\n  reached from:\n    (nothing)\n"
        "  license findings:\n    (none)\n"
        "  copyright findings:\n    (none)\n",
        "(no analyzer result)\n",
    ]


def repository(url, revision, path="", type="Git"):
    return {"vcs_info": {"type": type, "url": url, "revision": revision, "path": path},
            "resolved_revision": revision}


def artifact(url, sha1):
    return {"source_artifact": {"url": url, "hash": {"value": sha1, "algorithm": "SHA-1"}}}


def scan(provenance, *paths):
    location = lambda path: {"path": path, "start_line": 1, "end_line": 1}  # noqa: E731
    return {"provenance": provenance, "scanner": {"name": "s", "version": "1", "configuration": ""},
            "summary": {"start_time": "s", "end_time": "e",
                        "licenses": [{"license": "MIT", "location": location(path)} for path in paths],
                        "copyrights": [{"statement": f"(c) {path}", "location": location(path)} for path in paths]}}


def scanned(provenances, scan_results):
    run = {"start_time": "s", "end_time": "e", "environment": ENVIRONMENT, "config": {},
           "provenances": provenances, "scan_results": scan_results, "scanners": {}, "files": []}
    return OrtResult.from_yaml_str(json.dumps({"repository": REPOSITORY, "scanner": run}))


URL, OTHER = "https://git.example.org/a.git", "https://git.example.org/b.git"


@pytest.mark.parametrize("entry, scans, paths", [
    # At or under the package's path; a scan result of the path itself too.
    ({"package_provenance": repository(URL, "r1", "lib")},
     [scan(repository(URL, "r1"), "lib/a.c", "lib", "libx/b.c", "LICENSE")], ["lib/a.c", "lib"]),
    ({"package_provenance": repository(URL, "r1", "lib/")}, [scan(repository(URL, "r1"), "lib/a.c", "libx/b.c")],
     ["lib/a.c"]),
    # A scan result of another path, another revision, or the same
    # repository under another url or type, is not the package's.
    ({"package_provenance": repository(URL, "r1", "lib")}, [scan(repository(URL, "r1", "lib"), "lib/a.c", "a.c")],
     ["lib/a.c"]),
    ({"package_provenance": repository(URL, "r1", "lib")}, [scan(repository(URL, "r1", "docs"), "lib/a.c")], []),
    ({"package_provenance": repository(URL, "r1")},
     [scan(repository(URL, "r2"), "a.c"), scan(repository(URL[:-4], "r1"), "b.c"),
      scan(repository(URL + "/", "r1"), "c.c")], []),
    ({"package_provenance": repository(URL, "r1")}, [scan(repository(URL, "r1", type="git"), "a.c")], []),
    # A source artifact: the same url and hash.
    ({"package_provenance": artifact("https://a/x.jar", "0a")}, [scan(artifact("https://a/x.jar", "0a"), "x.c")],
     ["x.c"]),
    ({"package_provenance": artifact("https://a/x.jar", "0a")}, [scan(artifact("https://a/x.jar", "0b"), "x.c")],
     []),
    # A sub-repository, at its revision; its findings under its path, kept
    # when that lies under the package's path.
    ({"package_provenance": repository(URL, "r1", "src"),
      "sub_repositories": {"src/vendor/b": {"type": "Git", "url": OTHER, "revision": "r9", "path": ""},
                           "third_party/c": {"type": "Git", "url": OTHER, "revision": "r9", "path": ""}}},
     [scan(repository(URL, "r1"), "src/main.c", "README"), scan(repository(OTHER, "r9"), "LICENSE", "x/y.c")],
     ["src/main.c", "src/vendor/b/LICENSE", "src/vendor/b/x/y.c"]),
    ({"package_provenance": repository(URL, "r1"),
      "sub_repositories": {"vendor/b": {"type": "Git", "url": OTHER, "revision": "r8", "path": ""}}},
     [scan(repository(OTHER, "r9"), "LICENSE")], []),
    # A resolution that failed: nothing, not even of its sub-repositories.
    ({"package_provenance": None,
      "sub_repositories": {"vendor/b": {"type": "Git", "url": OTHER, "revision": "r9", "path": ""}}},
     [scan(repository(OTHER, "r9"), "LICENSE")], []),
], ids=["path", "path-with-slash", "own-path", "other-path", "other-revision-or-url", "other-type", "artifact",
        "artifact-other-hash", "sub-repositories", "sub-repository-other-revision", "no-provenance"])
def test_scan_findings(entry, scans, paths):
    result = scanned([{"id": A, **entry}], scans)
    licenses, copyrights = scan_findings(result, A)
    assert [path for path, _ in licenses] == paths
    assert places(copyrights) == [(path, 1, f"(c) {finding.location.path}") for path, finding in licenses]


def test_scan_findings_of_what_was_not_scanned(example):
    assert scan_findings(example, "NPM::nope:1") == ([], [])
    assert scan_findings(analyzed([]), A) == ([], [])
    assert scan_findings(scanned([{"id": A, "package_provenance": repository(URL, "r1")}], None), A) == ([], [])
    # The index follows the result asked about.
    assert places(scan_findings(example, SERVER)[0]) == [("server/src/main/kotlin/Tides.kt", 1, "Apache-2.0")]


# Every link the real results hold, from their plain dicts: a project's scope
# on its direct dependencies, graph edges and the trees of scope roots and
# scopes.  dependents() is exactly all of them turned round.
def links_of(d):
    analyzed = (d["analyzer"] or {}).get("result")
    if not analyzed:
        return set()
    links = set()

    def tree(refs, parent, id_of):
        for r in refs:
            if parent is not None:
                links.add((parent, id_of(r)))
            tree(r["dependencies"], id_of(r), id_of)

    for project in analyzed["projects"]:
        for scope in project["scopes"]:
            tree(scope["dependencies"], project["id"], lambda r: r["id"])
    for g in analyzed["dependency_graphs"].values():
        packages = g["packages"]
        for e in g["edges"]:
            links.add((packages[g["nodes"][e["from"]]["pkg"]], packages[g["nodes"][e["to"]]["pkg"]]))
        tree(g["scope_roots"], None, lambda r: packages[r["pkg"]])
    return links


# The corpus results that read; which fail, and why, is another test's.
READABLE_RESULTS = ["04.yml", "11.yml", "12.yml", "13.yml", "39.json", "40.yml", "41.yml"]


def readable_results():
    """(path, result) for each corpus result that reads, in name order."""
    for path in sorted((corpus.CORPUS / "results").iterdir()):
        try:
            yield path, OrtResult.from_yaml_file(str(path))
        except ValueError:
            pass


@pytest.mark.corpus("results")
def test_dependents_over_the_real_results():
    read = []
    for path, result in readable_results():
        read.append(path.name)
        direct = direct_dependencies(result)
        links = links_of(json.loads(result.to_json()))
        links |= {(project, id) for (project, _), ids in direct.items() for id in ids}
        expected = {}
        for dependent, dependency in links:
            expected.setdefault(dependency, set()).add(dependent)
        assert dependents(result) == {id: sorted(ids) for id, ids in expected.items()}, path.name
    assert read == READABLE_RESULTS


@pytest.mark.corpus("results")
def test_three_real_forms_of_one_project():
    # One project's result in the older graph form (scope roots), the graph
    # form (nodes and edges) and the tree form.
    results = [OrtResult.from_yaml_file(str(corpus.CORPUS / "results" / name))
               for name in ("11.yml", "12.yml", "13.yml")]
    direct = [direct_dependencies(result) for result in results]
    assert len(direct[0]) == 7 and sum(map(len, direct[0].values())) > 20
    assert direct[1] == direct[0] and direct[2] == direct[0]
    depending = [dependents(result) for result in results]
    assert depending[1] == depending[0] and depending[2] == depending[0]
    # The same reach by each form's walk: the two graph forms give the same
    # order and paths; the trees list a package's dependencies in another
    # order, so that ties and paths may differ, not sets and distances.
    reached = [transitive_dependencies(result) for result in results]
    assert sum(map(len, reached[0].values())) > sum(map(len, direct[0].values()))
    assert reached[1] == reached[0]
    assert {key: set(ids) for key, ids in reached[2].items()} == {key: set(ids) for key, ids in reached[0].items()}
    ids = sorted({id for ids in reached[0].values() for id in ids})
    paths = [{id: why(result, id) for id in ids} for result in results]
    assert paths[1] == paths[0]
    lengths = [{id: {key: len(path) for key, path in found.items()} for id, found in one.items()} for one in paths]
    assert lengths[2] == lengths[0]


@pytest.mark.corpus("results")
def test_a_real_package_below_a_path_of_its_repository():
    # Its repository was scanned whole, at the resolved revision; the
    # package's one finding lies under its path, lib.
    result = OrtResult.from_yaml_file(str(corpus.CORPUS / "results" / "41.yml"))
    [entry] = [e for e in result.scanner.provenances if e.id == "pkg:unmanaged//foo@0.0.1::"]
    vcs = entry.package_provenance.vcs_info
    assert (vcs.revision, vcs.path) == ("master", "lib")
    assert not any(scan.provenance == entry.package_provenance for scan in result.scanner.scan_results)
    licenses, copyrights = scan_findings(result, entry.id)
    assert (places(licenses), copyrights) == ([("lib/foolib/foolib.c", 1, "BSD-2-Clause")], [])


# What each scope of a real result reaches, read from its plain dicts by
# rounds: every item (node, or reference of a tree) reached in one round
# leads to those of the next, an id's distance is the round that first
# reaches one of its items.  Returns, per scope, the distances and a test of
# whether a path of ids can be walked item by item from the scope's start.
def reach_of(d):
    analyzed = (d["analyzer"] or {}).get("result")
    scopes = {}
    if not analyzed:
        return scopes
    for project in analyzed["projects"]:
        type_, _, coordinates = project["id"].partition(":")
        if project["scopes"]:
            for scope in project["scopes"]:
                # Items are references, told apart by identity.
                start = [(r["id"], r) for r in scope["dependencies"]]
                scopes[project["id"], scope["name"]] = rounds(
                    start, lambda item: [(r["id"], r) for r in item[1]["dependencies"]])
            continue
        for name in project["scope_names"] or ():
            held = [(manager, g) for manager, g in analyzed["dependency_graphs"].items()
                    if f"{coordinates}:{name}" in g["scopes"]]
            held = [entry for entry in held if entry[0] == type_] or held
            if not held:
                scopes[project["id"], name] = rounds([], None)
                continue
            g = held[0][1]
            packages, roots = g["packages"], g["scopes"][f"{coordinates}:{name}"]
            if g["nodes"]:
                nodes = g["nodes"]
                node = {}
                for i, n in reversed(list(enumerate(nodes))):
                    node[n["pkg"], n["fragment"]] = i
                start = [(packages[r["root"]], node.get((r["root"], r["fragment"]))) for r in roots]
                scopes[project["id"], name] = rounds(start, lambda item, g=g, packages=packages, nodes=nodes: [
                    (packages[nodes[e["to"]]["pkg"]], e["to"]) for e in g["edges"] if e["from"] == item[1]]
                    if item[1] is not None else [])
            else:
                trees = {(r["pkg"], r["fragment"]): r for r in reversed(g["scope_roots"])}
                start = [(packages[r["root"]], trees.get((r["root"], r["fragment"]))) for r in roots]
                scopes[project["id"], name] = rounds(start, lambda item, packages=packages: [
                    (packages[r["pkg"]], r) for r in item[1]["dependencies"]] if item[1] is not None else [])
    return scopes


def rounds(start, leads):
    def key(item):
        return item[0], id(item[1]) if isinstance(item[1], dict) else item[1]

    distance, seen, current, depth = {}, set(), start, 0
    while current:
        current = [item for item in current if key(item) not in seen]
        seen.update(map(key, current))
        for id_, _ in current:
            distance.setdefault(id_, depth)
        current = [after for item in current for after in leads(item)]
        depth += 1

    def walkable(path):
        items = [item for item in start if item[0] == path[0]]
        for id_ in path[1:]:
            items = [after for item in items for after in leads(item) if after[0] == id_]
        return bool(items)

    return distance, walkable


@pytest.mark.corpus("results")
def test_reach_over_the_real_results():
    checked = []
    for path, result in readable_results():
        expected = reach_of(json.loads(result.to_json()))
        reached = transitive_dependencies(result)
        assert list(reached) == list(direct_dependencies(result)) == list(expected), path.name
        for key, ids in reached.items():
            distance, walkable = expected[key]
            assert len(ids) == len(set(ids)) and set(ids) == set(distance), (path.name, key)
            assert [distance[id] for id in ids] == sorted(distance[id] for id in ids), (path.name, key)
        for id in {id for ids in reached.values() for id in ids}:
            paths = why(result, id)
            assert list(paths) == [key for key in reached if id in expected[key][0]], (path.name, id)
            for key, steps in paths.items():
                distance, walkable = expected[key]
                assert steps[-1] == id and len(steps) == distance[id] + 1 and walkable(steps), (path.name, key, id)
        checked.append((path.name, sum(map(len, reached.values()))))
    assert [name for name, _ in checked] == READABLE_RESULTS
    assert sum(count for _, count in checked) > 2000
