#!/bin/sh
# Re-runs every scene script in tools/scenes/ (each writes its scene, clips and
# pictures under assets/). With --check: fails if that changed anything, i.e. if
# a committed scene file was edited by hand or a script was edited and not re-run.
set -eu
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1
for script in tools/scenes/*.py; do
    python3 "$script"
done
if [ "${1:-}" = "--check" ]; then
    if ! git diff --exit-code --stat -- assets || [ -n "$(git status --porcelain -- assets)" ]; then
        git status --short -- assets
        echo "generate-scenes: the scene scripts' output differs from the committed assets" >&2
        echo "  (edit tools/scenes/, run scripts/generate-scenes.sh, commit the result)" >&2
        exit 1
    fi
fi
