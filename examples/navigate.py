"""Walks a result: what each project's scopes depend on, directly and in
all, who depends on a package, why a scope reaches it, and the license and
copyright findings of its source.

    scripts/sid scripts/python examples/navigate.py RESULT [ID]

With RESULT alone it prints each project's scopes with their direct
dependencies and how many ids each reaches in all.  With an ID it prints who
depends on that id directly, each scope that reaches it with one shortest
path there, and the license and copyright findings of the package's scan
results with their paths.

The functions direct_dependencies(), dependents(),
transitive_dependencies(), why() and scan_findings(), with the helpers below
them up to the printing, use nothing but brindle.ort and the standard
library: copy them into code of your own.  They index what they need once,
so that their cost grows with the result, not with the result times its
packages.
"""

import argparse
import bisect
import collections
import functools
import itertools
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
    direct = {}
    for project, name, graph, roots in scope_sources(result):
        if graph is None:
            ids = [ref.id for ref in roots]
        else:
            packages = graph.packages
            ids = [packages[root.root] for root in roots if 0 <= root.root < len(packages)]
        direct[project, name] = list(dict.fromkeys(ids))
    return direct


def scope_sources(result):
    """Yields (project id, scope name, graph, roots) for every scope, in the
    order and by the rules of direct_dependencies(): for a scope of the tree
    form, graph None and the scope's package references; for one of the
    graph form, the graph that holds its key and the key's roots (None and
    [] where no graph holds it)."""
    analyzed = result.analyzer.result if result.analyzer else None
    if analyzed is None:
        return
    # Every scope key of every graph, once, with the graphs that hold it.
    keys = {}
    for manager, graph in analyzed.dependency_graphs.items():
        for key, roots in graph.scopes.items():
            keys.setdefault(key, []).append((manager, graph, roots))
    for project in analyzed.projects:
        if project.scopes:
            for scope in project.scopes:
                yield project.id, scope.name, None, scope.dependencies
            continue
        type_, _, coordinates = project.id.partition(":")
        for name in project.scope_names or ():
            held = keys.get(f"{coordinates}:{name}", [])
            own = [entry for entry in held if entry[0] == type_]
            _, graph, roots = (own or held)[0] if held else (None, None, [])
            yield project.id, name, graph, roots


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
    itself.  Walking these links from package to package does not give what
    a scope reaches: transitive_dependencies() walks by nodes.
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


def transitive_dependencies(result):
    """Returns a dict with exactly the keys of direct_dependencies(result), in
    its order, each mapping to the list of every id that the scope reaches,
    directly or through any number of steps, each once, nearest first: in
    breadth-first order from the scope's roots, ties in the order the walk
    meets them.  Its first ids are the scope's direct dependencies.

    What a scope reaches is walked by nodes, not by packages: the nodes
    (fragments) of one package lead to different packages in different
    places, so that going from a package to all that any of its nodes leads
    to reaches too much.  The walk:
    - graph form: it starts at the nodes that the scope's roots name: a
      root's `root` indexes the graph's `packages`, and its node is the
      first of `nodes` with that `pkg` and the root's `fragment`; a root
      without a node reaches its package and nothing beyond.  From a node it
      follows every edge whose `from` is that node to its `to` node, edges
      in file order.  Each node is walked once; a package is reached when
      any of its nodes is.
    - older graph form, a graph without nodes: a root's tree is the first
      reference of the graph's `scope_roots` with the root's `pkg` and
      `fragment` (without one, the root reaches its package alone); the
      walk goes down its `dependencies` at every depth.  A graph that has
      nodes is walked by them alone, whatever its `scope_roots` hold.
    - tree form: each package reference of the scope, and its
      `dependencies` at every depth.
    Every reference of a tree is walked, also one whose id was met before,
    as it may list other dependencies.  A project among a graph's packages
    (one project depending on another) is walked like any package, by its
    node's edges, not by the scopes of that project.  An index that names
    nothing (a root's, a node's `pkg`, an edge's `from` or `to`, a
    reference's `pkg`) is left out, with what lies beyond it only through
    it.

    The walks are made on the first call for a result, one per scope, and
    kept with the last result asked about, shared with why(), until another
    is asked about or walk_index.cache_clear() is called.
    """
    return {key: list(dict.fromkeys(ids)) for key, (_, ids, _) in walk_index(result).items()}


def why(result, package_id):
    """Returns a dict from each (project id, scope name) whose scope reaches
    the id (see transitive_dependencies), in the order of
    direct_dependencies(), to one shortest path from the scope to it: the
    list of ids from a direct dependency of the scope to `package_id`, one
    id for a direct dependency.  An id that no scope reaches gives {}.

    The path is the first shortest one the breadth-first walk meets, and it
    can be walked node by node: each id but the first is that of a node
    that an edge leads to from a node of the id before it (or, in the tree
    forms, a reference in the dependencies of the one before it).  As it
    goes by nodes, a path can name a package twice, through two of its
    nodes.

    Asking about many ids of one result costs one walk per scope in all,
    made on the first question (see transitive_dependencies), and then for
    each question a look-up per scope and the paths it gives.
    """
    paths = {}
    for key, (first, ids, parents) in walk_index(result).items():
        place = first.get(package_id)
        if place is None:
            continue
        path = []
        while place >= 0:
            path.append(ids[place])
            place = parents[place]
        path.reverse()
        paths[key] = path
    return paths


@functools.lru_cache(maxsize=1)
def walk_index(result):
    """The walk of every scope, made once per result (the model does not
    change): a dict from (project id, scope name) to (first, ids, parents),
    `ids` the id of each item (node or reference) in the order the walk met
    it, `parents` the place in `ids` of the item it was met from (-1 for a
    root) and `first` a dict from each id reached to the place where the
    walk first met it."""
    walks = {}
    prepared = {}  # what the walks of one graph share, by the graph's identity
    for project, name, graph, roots in scope_sources(result):
        if graph is None:
            ids, parents = walk_trees([(ref.id, ref) for ref in roots], lambda ref: ref.id)
        elif graph.nodes:
            if id(graph) not in prepared:
                prepared[id(graph)] = graph, node_index(graph)
            ids, parents = walk_nodes(graph.packages, prepared[id(graph)][1], roots)
        else:
            ids, parents = walk_scope_roots(graph, roots)
        # Going backwards, the first place of each id is the one that stays.
        first = dict(zip(reversed(ids), range(len(ids) - 1, -1, -1)))
        walks[project, name] = first, ids, parents
    return walks


def node_index(graph):
    """What every walk of a graph by nodes needs: the id of each node (None
    where its `pkg` names nothing), the first node of each fragment and pkg,
    and the nodes that the edges of each node lead to, in file order: those
    of node n are targets[starts[n]:starts[n + 1]].  Edges from or to a
    node that names nothing are left out."""
    packages, nodes = graph.packages, graph.nodes
    count, total = len(packages), len(nodes)
    node_ids = [packages[node.pkg] if 0 <= node.pkg < count else None for node in nodes]
    # By fragment, then pkg: numbers alone as keys, so that no tuple per
    # node is made for the garbage collector to go through again and again.
    first = {}
    for place, node in enumerate(nodes):
        if node_ids[place] is not None:
            first.setdefault(node.fragment, {}).setdefault(node.pkg, place)
    froms, tos = [], []
    for edge in graph.edges:
        # `from` is a Python keyword: the field is read as an item.
        start, end = edge["from"], edge["to"]
        if 0 <= start < total and 0 <= end < total:
            froms.append(start)
            tos.append(end)
    if None in node_ids:
        kept = [i for i, (start, end) in enumerate(zip(froms, tos))
                if node_ids[start] is not None and node_ids[end] is not None]
        froms, tos = [froms[i] for i in kept], [tos[i] for i in kept]
    # The edges grouped by their `from` node, in file order within a group
    # (the sort is stable): flat lists of numbers rather than a list per node.
    order = sorted(range(len(froms)), key=froms.__getitem__)
    targets = [tos[i] for i in order]
    counts = collections.Counter(froms)
    starts = list(itertools.accumulate((counts[node] for node in range(total)), initial=0))
    return node_ids, first, targets, starts


def walk_nodes(packages, index, roots):
    """The breadth-first walk of one scope by nodes: (ids, parents) as in
    walk_index()."""
    node_ids, first, targets, starts = index
    ids, parents, at = [], [], []  # `at`: each item's node, -1 for none
    seen = bytearray(len(node_ids))
    for root in roots:
        if not 0 <= root.root < len(packages):
            continue
        node = first.get(root.fragment, {}).get(root.root, -1)
        if node >= 0:
            if seen[node]:
                continue
            seen[node] = 1
        ids.append(packages[root.root])
        parents.append(-1)
        at.append(node)
    meet, met_from = at.append, parents.append
    # `at` grows while it is gone through: that is the queue.
    for place, node in enumerate(at):
        if node >= 0:
            for end in targets[starts[node]:starts[node + 1]]:
                if not seen[end]:
                    seen[end] = 1
                    meet(end)
                    met_from(place)
    # The roots' ids were taken as they came; those met below, here.
    ids += [node_ids[node] for node in at[len(ids):]]
    return ids, parents


def walk_scope_roots(graph, roots):
    """The breadth-first walk of one scope of a graph without nodes, down the
    trees of its `scope_roots`: (ids, parents) as in walk_index()."""
    packages = graph.packages
    count = len(packages)
    trees = {}
    for ref in graph.scope_roots:
        trees.setdefault((ref.pkg, ref.fragment), ref)
    starts = [(packages[root.root], trees.get((root.root, root.fragment)))
              for root in roots if 0 <= root.root < count]
    return walk_trees(starts, lambda ref: packages[ref.pkg] if 0 <= ref.pkg < count else None)


def walk_trees(starts, id_of):
    """The breadth-first walk of package references and their
    `dependencies` at every depth: (ids, parents) as in walk_index().
    `starts` holds (id, reference) for each root, the reference None for a
    root without one; a reference whose id_of() is None is left out with all
    below it."""
    ids = [start_id for start_id, _ in starts]
    parents = [-1] * len(ids)
    refs = [ref for _, ref in starts]
    place = 0
    while place < len(refs):
        ref = refs[place]
        if ref is not None:
            for child in ref.dependencies:
                child_id = id_of(child)
                if child_id is not None:
                    ids.append(child_id)
                    parents.append(place)
                    refs.append(child)
        place += 1
    return ids, parents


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
    reached = transitive_dependencies(result)
    for (project, scope), ids in direct_dependencies(result).items():
        by_project.setdefault(project, []).append((scope, ids, len(reached[project, scope])))
    analyzed = result.analyzer.result if result.analyzer else None
    if analyzed is None:
        print("(no analyzer result)")
        return
    for project in analyzed.projects:
        print(project.id)
        scopes = by_project.get(project.id, [])
        if not scopes:
            print("  (no scopes)")
        for scope, ids, count in scopes:
            print(f"  {scope} (reaches {count} in all)" if ids else f"  {scope} (no direct dependencies)")
            for id in ids:
                print(f"    {id}")


def print_package(result, package_id, depending):
    print(package_id)
    print("  depended on directly by:")
    for id in depending.get(package_id, []) or ["(nothing)"]:
        print(f"    {id}")
    print("  reached from:")
    paths = why(result, package_id)
    for (project, scope), path in paths.items():
        print(f"    {project} {scope}: {' -> '.join(path)}")
    if not paths:
        print("    (nothing)")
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
        prog="navigate", description="Prints what each project's scopes depend on directly and how many "
                                     "ids each reaches, or who depends on a package, why each scope that "
                                     "reaches it does, and the license and copyright findings of its source.")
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
