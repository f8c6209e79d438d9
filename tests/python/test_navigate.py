"""examples/navigate.py: its three functions on the example result, on small
results made here for the rules the example does not show, and over the
real results of the corpus; and what the program prints."""

import json
import pathlib
import runpy
import subprocess
import sys

import pytest

import corpus
from brindle.ort import CopyrightFinding, LicenseFinding, OrtResult

ROOT = pathlib.Path(__file__).resolve().parents[2]
NAVIGATE = ROOT / "examples" / "navigate.py"
NAMES = runpy.run_path(str(NAVIGATE), run_name="navigate")
direct_dependencies, dependents, scan_findings = (
    NAMES[name] for name in ("direct_dependencies", "dependents", "scan_findings"))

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
  runtimeClasspath
    {TIDES}
  testRuntimeClasspath
    {CHECKMATE}
{WEB}
  dependencies
    {COLOURS}
  devDependencies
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
  license findings:
    web/src/index.js:1-2 Apache-2.0
    web/vendor/chart-kit/LICENSE:1-21 MIT
  copyright findings:
    web/src/index.js:1-1 Copyright 2026 The Tidepool Authors
    web/vendor/chart-kit/src/chart.js:1-1 Copyright (c) 2025 The Chart Kit Authors
"""
    run = navigate("examples/result.json", HEX)
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == f"""\
{HEX}
  depended on directly by:
    {COLOURS}
    {WEB}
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
    # these tests already run in).
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    commands = [line.split() for line in readme.splitlines() if "scripts/python examples/navigate.py" in line]
    assert [args for *_, args in (line.partition("examples/navigate.py ") for line in map(" ".join, commands))] == [
        "examples/result.yml", f"examples/result.yml {WEB}"]
    for sid, python, program, *args in commands:
        assert (sid, python, program) == ("scripts/sid", "scripts/python", "examples/navigate.py")
        run = navigate(*args)
        assert (run.returncode, run.stderr) == (0, "")
        assert run.stdout.startswith(args[-1] if len(args) == 2 else SERVER + "\n")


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
        f"{B}\n  depended on directly by:\n    {A}\n  license findings:\n    (none)\n"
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


@pytest.mark.corpus("results")
def test_dependents_over_the_real_results():
    read = []
    for path in sorted((corpus.CORPUS / "results").iterdir()):
        try:
            result = OrtResult.from_yaml_file(str(path))
        except ValueError:
            continue  # which fail, and why, is another test's
        read.append(path.name)
        direct = direct_dependencies(result)
        links = links_of(json.loads(result.to_json()))
        links |= {(project, id) for (project, _), ids in direct.items() for id in ids}
        expected = {}
        for dependent, dependency in links:
            expected.setdefault(dependency, set()).add(dependent)
        assert dependents(result) == {id: sorted(ids) for id, ids in expected.items()}, path.name
    assert read == ["04.yml", "11.yml", "12.yml", "13.yml", "39.json", "40.yml", "41.yml"]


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
