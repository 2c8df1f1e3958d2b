#!/usr/bin/env bash
# Every figure of a first visit, in one go (about 15 minutes): the site's
# files and what a host that compresses nothing and one that gzips send for
# them, the start card and the bytes on shaped links, first and second
# visit (bench/web_loading.py), and Lighthouse's four scores, three runs
# (bench/lighthouse.sh). Each part prints the machine's load at its start
# and end: take the figures on a quiet machine (a 1-minute load under 1.5).
#
#   bash bench/visit.sh        (build-web/site first: bash scripts/web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
site=build-web/site
[ -f "$site/index.html" ] || { echo "no $site: build it first (bash scripts/web.sh)" >&2; exit 1; }

echo "== the site's files: their bytes as a host that compresses nothing sends them, and gzip'd"
/usr/bin/python3 - "$site" <<'EOF'
import gzip, os, sys
site = sys.argv[1]
total = [0, 0]
for name in sorted(os.listdir(site), key=lambda n: -os.path.getsize(os.path.join(site, n))):
    with open(os.path.join(site, name), "rb") as f:
        data = f.read()
    zipped = len(gzip.compress(data, 6))
    total[0] += len(data)
    total[1] += zipped
    print("  %-24s %9d %9d" % (name, len(data), zipped))
print("  %-24s %9d %9d" % ("all", total[0], total[1]))
EOF

echo
echo "== bench/web_loading.py"
/usr/bin/python3 bench/web_loading.py
echo
echo "== bench/lighthouse.sh"
bash bench/lighthouse.sh 3
