"""The ORT model: the roots `OrtResult`, `RepositoryConfiguration` and
`LicenseClassifications`, `Object` and its typed classes.

They live in the extension's submodule; this file gives it its public name,
so that `import brindle.ort` gives that very module, and the import system
finds it (`importlib.util.find_spec("brindle.ort")`) like any other."""

import sys as _sys

from . import _brindle

_brindle.ort.__spec__ = __spec__
_sys.modules[__name__] = _brindle.ort
del _sys, _brindle
