#!/usr/bin/env bash
# Fails naming every commit whose subject line is 72 characters or longer
# (the detail goes in the body). Checked from the commit the habit began at;
# older history keeps its long subjects.
set -euo pipefail
cd "$(dirname "$0")/.."
since=f90ee1c
git cat-file -e "$since^{commit}" 2>/dev/null || { echo "check-commit-subjects: $since is not in this clone"; exit 1; }
long=$(git log --format='%h %s' "$since..HEAD" | awk '{ s = substr($0, index($0, " ") + 1); if (length(s) >= 72) print "  " $0 " (" length(s) ")" }')
if [ -n "$long" ]; then
  echo "check-commit-subjects: subjects of 72 characters or more (shorten them, the detail in the body):"
  echo "$long"
  exit 1
fi
echo "check-commit-subjects: every subject since $since is under 72 characters"
