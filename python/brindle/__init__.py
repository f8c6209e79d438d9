"""Typed, read-only access to ORT result, repository configuration and license classification files."""

from . import ort

__all__ = ["ort"]
