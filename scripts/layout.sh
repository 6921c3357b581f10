#!/usr/bin/env bash
# Lays out the ready program folder build/program/: the program and its data files.
# Existing data files are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build/program
cp build/src/quillary build/program/quillary
build/src/quillary-layout build/program
