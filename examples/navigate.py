"""Walks a result: what each project's scopes depend on directly, who
depends on a package, and the license and copyright findings of its source.

    scripts/sid scripts/python examples/navigate.py RESULT [ID]

With RESULT alone it prints each project's scopes with their direct
dependencies.  With an ID it prints who depends on that id directly, and the
license and copyright findings of the package's scan results with their
paths.

The three functions direct_dependencies(), dependents() and
scan_findings(), with the helpers below them up to the printing, use nothing
but brindle.ort and the standard library: copy them into code of your own.
They index what they need once, so that their cost grows with the result,
not with the result times its packages.
"""

import argparse
import bisect
import collections
import functools
import sys

from brindle.ort import ArtifactProvenance, OrtResult, RepositoryProvenance


def direct_dependencies(result):
    """Returns a dict from (project id, scope name) to the list of ids that
    the scope depends on directly: every scope of every project of the
    analyzer result, projects in file order and scopes in the project's
    order, the ids of each list in file order, each once; an empty scope
    gives [], a result without an analyzer result {}.

    A project whose `scopes` hold something uses them (the tree form of
    older results): the ids of a scope's package references.  Otherwise its
    scopes are its `scope_names`, found in the dependency graphs (the graph
    form): the key of a scope is the project's id without its type, a colon
    and the scope name (`namespace:name:version:scope`); where graphs of
    several names hold the key, the one named after the project's type wins,
    or else the first.  Each root of the key names a package by its index in
    the graph's `packages`, whether or not a node stands for it; a root
    whose index names no package is left out, and a key that no graph holds
    gives [].
    """
    analyzed = result.analyzer.result if result.analyzer else None
    if analyzed is None:
        return {}
    # Every scope key of every graph, once, with the graphs that hold it.
    keys = {}
    for manager, graph in analyzed.dependency_graphs.items():
        for key, roots in graph.scopes.items():
            keys.setdefault(key, []).append((manager, graph.packages, roots))
    direct = {}
    for project in analyzed.projects:
        if project.scopes:
            for scope in project.scopes:
                direct[project.id, scope.name] = list(dict.fromkeys(ref.id for ref in scope.dependencies))
            continue
        type_, _, coordinates = project.id.partition(":")
        for name in project.scope_names or ():
            held = keys.get(f"{coordinates}:{name}", [])
            own = [entry for entry in held if entry[0] == type_]
            ids = []
            if held:
                _, packages, roots = (own or held)[0]
                ids = [packages[root.root] for root in roots if 0 <= root.root < len(packages)]
            direct[project.id, name] = list(dict.fromkeys(ids))
    return direct


def dependents(result):
    """Returns a dict from each id that something depends on directly to the
    sorted list of ids of the projects and packages that depend on it
    directly, each once; its keys are sorted too.

    What depends on what: a project on the direct dependencies of its scopes
    (see direct_dependencies); in a dependency graph, the package of an
    edge's `from` node on that of its `to` node (`from` and `to` index the
    graph's `nodes`, a node's `pkg` its `packages`), so a package with
    several nodes (fragments) depends on what any of them leads to; in a
    graph's `scope_roots` (an older graph form) and in the package
    references of a project's `scopes` (the tree form), each reference on
    those listed in its `dependencies`, at every depth.  An index that names
    nothing is left out.  Cycles stay as they are: a package can depend on
    itself.
    """
    found = collections.defaultdict(set)  # id -> the ids that depend on it
    for (project, _), ids in direct_dependencies(result).items():
        for id in ids:
            found[id].add(project)
    analyzed = result.analyzer.result if result.analyzer else None
    if analyzed is not None:
        for graph in analyzed.dependency_graphs.values():
            packages = graph.packages

            def package(index):
                return packages[index] if 0 <= index < len(packages) else None

            nodes = [package(node.pkg) for node in graph.nodes]
            count = len(nodes)
            for edge in graph.edges:
                # `from` is a Python keyword: the field is read as an item.
                start, end = edge["from"], edge["to"]
                if 0 <= start < count and 0 <= end < count:
                    dependent, dependency = nodes[start], nodes[end]
                    if dependent is not None and dependency is not None:
                        found[dependency].add(dependent)
            for dependent, dependency in tree_links(graph.scope_roots, lambda ref: package(ref.pkg)):
                if dependent is not None and dependency is not None:
                    found[dependency].add(dependent)
        for project in analyzed.projects:
            roots = [ref for scope in project.scopes for ref in scope.dependencies]
            for dependent, dependency in tree_links(roots, lambda ref: ref.id):
                found[dependency].add(dependent)
    return {id: sorted(found[id]) for id in sorted(found)}


def tree_links(roots, id_of):
    """Yields (dependent, dependency) for each reference of the trees below
    `roots` and each reference in its `dependencies`, at every depth, each
    named by id_of(reference); without recursion, as trees can be deep."""
    stack = list(roots)
    while stack:
        ref = stack.pop()
        dependent = id_of(ref)
        for child in ref.dependencies:
            yield dependent, id_of(child)
            stack.append(child)


def scan_findings(result, package_id):
    """Returns (licenses, copyrights): two lists of (path, finding) pairs,
    `finding` the result's own LicenseFinding or CopyrightFinding and `path`
    where it stands in the package's source tree.  Both are empty when the
    result has no scanner run, or its `provenances` have no entry for the id
    or one without a package provenance (its resolution failed).

    The scan results taken:
    - for a repository provenance, those of a repository provenance with the
      same vcs `type` and `url` (as written) and the same
      `resolved_revision`, whose vcs `path` is empty or the package's own;
    - for an artifact provenance, those whose `source_artifact` equals it
      (url and hash);
    - for each of the entry's `sub_repositories` (a path mapped to vcs info),
      those of that repository at the vcs info's `revision`, matched as
      above; their findings stand at the sub-repository's path, `/` and
      their own path.
    Of all these findings those at or under the package's vcs path are
    kept: all of them when it is empty, otherwise the path itself and what
    lies below it.  Findings come in the order of the scan results, the
    package's own first, then those of the sub-repositories in their order.

    The scan results are indexed on the first call for a result, and the
    last result asked about is kept with its index until another is asked
    about or scan_index.cache_clear() is called.
    """
    entries, repositories, artifacts = scan_index(result)
    entry = entries.get(package_id)
    licenses, copyrights = [], []
    provenance = entry.package_provenance if entry is not None else None
    if provenance is None:
        return licenses, copyrights
    scans = []  # (what goes before a finding's path, the scan's findings)
    under = ""
    if isinstance(provenance, RepositoryProvenance):
        vcs = provenance.vcs_info
        under = vcs.path.rstrip("/")
        scans += [("", scan) for scan in repository_scans(repositories, vcs, provenance.resolved_revision)]
    elif isinstance(provenance, ArtifactProvenance):
        scans += [("", scan) for scan in artifacts.get(artifact_key(provenance.source_artifact), [])]
    for path, vcs in entry.sub_repositories.items():
        scans += [(path.rstrip("/") + "/", scan) for scan in repository_scans(repositories, vcs, vcs.revision)]
    for prefix, (licenses_by_path, copyrights_by_path) in scans:
        # The package's path within this scan's paths: all of a
        # sub-repository under the package's path counts, of one that holds
        # it what lies under the rest of the path, of any other nothing.
        if not under or prefix.startswith(under + "/"):
            inside = ""
        elif under.startswith(prefix):
            inside = under[len(prefix):]
        else:
            continue
        for found, by_path in ((licenses, licenses_by_path), (copyrights, copyrights_by_path)):
            found += [(prefix + finding.location.path, finding) for finding in at_or_under(by_path, inside)]
    return licenses, copyrights


@functools.lru_cache(maxsize=1)
def scan_index(result):
    """What scan_findings looks up, indexed once per result (the model does
    not change): the scanner's entries by id, and the findings of its scan
    results by repository (type, url, resolved revision) and by source
    artifact, each scan's license and copyright findings by path."""
    entries, repositories, artifacts = {}, {}, {}
    scanner = result.scanner
    if scanner is None:
        return entries, repositories, artifacts
    entries = {entry.id: entry for entry in scanner.provenances}
    for scan in scanner.scan_results or ():
        provenance = scan.provenance
        found = (by_path(scan.summary.licenses), by_path(scan.summary.copyrights))
        if isinstance(provenance, RepositoryProvenance):
            vcs = provenance.vcs_info
            key = (vcs.type, vcs.url, provenance.resolved_revision)
            repositories.setdefault(key, []).append((vcs.path, found))
        elif isinstance(provenance, ArtifactProvenance):
            artifacts.setdefault(artifact_key(provenance.source_artifact), []).append(found)
    return entries, repositories, artifacts


def by_path(findings):
    """The findings with their paths in sorted order and the place of each
    in the list, so that those at or under a path are found without a look
    at the others."""
    order = sorted(range(len(findings)), key=lambda i: findings[i].location.path)
    return [findings[i].location.path for i in order], order, findings


def at_or_under(indexed, path):
    """The findings of by_path() at the path or below it, in their own
    order; all of them for the empty path."""
    paths, order, findings = indexed
    if not path:
        return list(findings)
    places = order[bisect.bisect_left(paths, path):bisect.bisect_right(paths, path)]
    # Those below it sort from path + "/" to path + "0" ("0" follows "/").
    places += order[bisect.bisect_left(paths, path + "/"):bisect.bisect_left(paths, path + "0")]
    return [findings[i] for i in sorted(places)]


def repository_scans(repositories, vcs, revision):
    """The findings of the scan results of the repository at the revision
    whose vcs path is empty or that of `vcs`."""
    return [found for path, found in repositories.get((vcs.type, vcs.url, revision), []) if path in ("", vcs.path)]


def artifact_key(artifact):
    return artifact.url, artifact.hash.value, artifact.hash.algorithm


# ---------------------------------------------------------------- printing

def print_scopes(result):
    by_project = {}
    for (project, scope), ids in direct_dependencies(result).items():
        by_project.setdefault(project, []).append((scope, ids))
    analyzed = result.analyzer.result if result.analyzer else None
    if analyzed is None:
        print("(no analyzer result)")
        return
    for project in analyzed.projects:
        print(project.id)
        scopes = by_project.get(project.id, [])
        if not scopes:
            print("  (no scopes)")
        for scope, ids in scopes:
            print(f"  {scope}" if ids else f"  {scope} (no direct dependencies)")
            for id in ids:
                print(f"    {id}")


def print_package(result, package_id, depending):
    print(package_id)
    print("  depended on directly by:")
    for id in depending.get(package_id, []) or ["(nothing)"]:
        print(f"    {id}")
    licenses, copyrights = scan_findings(result, package_id)
    for title, found, text in (("license findings", licenses, lambda finding: finding.license),
                               ("copyright findings", copyrights, lambda finding: finding.statement)):
        print(f"  {title}:")
        if not found:
            print("    (none)")
        for path, finding in found:
            print(f"    {path}:{finding.location.start_line}-{finding.location.end_line} {text(finding)}")


def known_ids(result, depending):
    """The ids that the result holds: of its projects and packages, those
    named in its dependencies (a graph can name ids that its packages lack)
    and those the scanner lists."""
    ids = set(depending)
    for dependents_of_one in depending.values():
        ids.update(dependents_of_one)
    analyzed = result.analyzer.result if result.analyzer else None
    if analyzed is not None:
        ids.update(project.id for project in analyzed.projects)
        ids.update(package.id for package in analyzed.packages)
    if result.scanner is not None:
        ids.update(entry.id for entry in result.scanner.provenances)
    return ids


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="navigate", description="Prints what each project's scopes depend on directly, or who depends "
                                     "on a package and the license and copyright findings of its source.")
    parser.add_argument("result", metavar="RESULT", help="a result file, YAML or JSON")
    parser.add_argument("id", metavar="ID", nargs="?",
                        help="the id of a package or project: type:namespace:name:version")
    args = parser.parse_args(argv)
    try:
        result = OrtResult.from_yaml_file(args.result)
    except (OSError, ValueError) as error:
        print(f"navigate: {args.result}: {error}", file=sys.stderr)
        return 1
    if args.id is None:
        print_scopes(result)
        return 0
    depending = dependents(result)
    if args.id not in known_ids(result, depending):
        print(f"navigate: {args.result}: nothing in it has the id {args.id}", file=sys.stderr)
        return 1
    print_package(result, args.id, depending)
    return 0


if __name__ == "__main__":
    sys.exit(main())
