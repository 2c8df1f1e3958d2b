#!/usr/bin/env bash
# Lighthouse's verdict on the browser build as a phone on a slow link sees
# it: Lighthouse 12.2.3 (npm, pinned by bench/lighthouse/package-lock.json,
# installed into build-web/lighthouse/), its default mobile preset (a
# mid-range phone, 4x CPU, slow 4G simulated), with Debian's Chromium
# headless, against build-web/site served by a host that compresses nothing
# (tests/web/serve.py --plain). Prints each run's four scores, then their
# medians with the spread, and what drags each category (every audit of it
# short of full marks), with the machine's load at the start and the end;
# the reports themselves are left in build-web/lighthouse/last/.
#
#   bash bench/lighthouse.sh [RUNS]     (3 by default; build-web/site first: bash scripts/web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
site=build-web/site
[ -f "$site/index.html" ] || { echo "no $site: build it first (bash scripts/web.sh)" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs

# The pinned install, again only when the lock changes.
dir=build-web/lighthouse
mkdir -p "$dir"
if ! cmp -s bench/lighthouse/package-lock.json "$dir/package-lock.json" || [ ! -d "$dir/node_modules/lighthouse" ]; then
  cp bench/lighthouse/package.json bench/lighthouse/package-lock.json "$dir/"
  (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund >npm.log 2>&1) || { tail -20 "$dir/npm.log" >&2; exit 1; }
fi

out=$(mktemp -d -t lastcherry-lighthouse-XXXXXX)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
/usr/bin/python3 tests/web/serve.py "$site" 0 --plain >"$out/port" &
server=$!
for _ in $(seq 50); do [ -s "$out/port" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(head -1 "$out/port")/"

read -r load_start _ < /proc/loadavg
# The flags the tests' Chromium runs with (tests/web/cdp.py), but for its
# window and profile, which Lighthouse sets itself.
flags="--headless=new --no-sandbox --disable-gpu --no-first-run --no-default-browser-check \
--disable-background-networking --disable-component-update --disable-sync --mute-audio \
--autoplay-policy=user-gesture-required"
for i in $(seq "$runs"); do
  CHROME_PATH=/usr/bin/chromium TMPDIR="$out" node "$dir/node_modules/lighthouse/cli/index.js" "$url" \
    --quiet --output=json --output-path="$out/run$i.json" --chrome-flags="$flags" >"$out/run$i.log" 2>&1 ||
    { tail -20 "$out/run$i.log" >&2; exit 1; }
done
read -r load_end _ < /proc/loadavg
# The reports of the last runs, to read whole.
rm -rf "$dir/last" && mkdir -p "$dir/last" && cp "$out"/run*.json "$dir/last/"

/usr/bin/python3 - "$out" "$runs" "$load_start" "$load_end" <<'EOF'
import json, os, re, statistics, sys
out, runs, load_start, load_end = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
reports = [json.load(open(os.path.join(out, "run%d.json" % i))) for i in range(1, runs + 1)]
cats = ("performance", "accessibility", "best-practices", "seo")
agent = re.search(r"Chrome/([\d.]+)", reports[0]["environment"]["hostUserAgent"])
print("Lighthouse %s, %s preset, Chromium %s, %d runs" % (reports[0]["lighthouseVersion"],
      reports[0]["configSettings"]["formFactor"], agent.group(1) if agent else "?", runs))
for i, r in enumerate(reports, 1):
    print("  run %d: " % i + ", ".join("%s %d" % (c, round(100 * r["categories"][c]["score"])) for c in cats))
def spread(values, fmt="%.0f"):
    v = sorted(values)
    return (fmt + " (" + fmt + " to " + fmt + ")") % (statistics.median(v), v[0], v[-1])
targets = {"performance": 95, "accessibility": 100, "best-practices": 100, "seo": 100}
print()
failed = False
for c in cats:
    scores = [100 * r["categories"][c]["score"] for r in reports]
    ok = statistics.median(scores) >= targets[c]
    failed |= not ok
    print("%-15s %-18s target %d: %s" % (c, spread(scores), targets[c], "yes" if ok else "NO"))
    # What drags it: each weighted audit short of full marks in any run.
    audits = reports[0]["audits"]
    for ref in reports[0]["categories"][c]["auditRefs"]:
        a = audits[ref["id"]]
        scores = [r["audits"][ref["id"]]["score"] for r in reports]
        if ref["weight"] > 0 and any(s is not None and s < 1 for s in scores):
            values = [r["audits"][ref["id"]].get("numericValue") for r in reports]
            shown = ""
            if all(v is not None for v in values):
                unit = a.get("numericUnit", "")
                shown = " %s %s" % (spread(values, "%.3f" if unit == "unitless" else "%.0f"), unit)
            print("    %s: score %s%s" % (a["title"], spread([100 * (s or 0) for s in scores]), shown))
print()
metrics = ("first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "speed-index",
           "cumulative-layout-shift", "total-byte-weight", "interactive")
for m in metrics:
    a = reports[0]["audits"][m]
    print("  %-26s %s %s" % (m, spread([r["audits"][m]["numericValue"] for r in reports],
                                       "%.3f" if a.get("numericUnit") == "unitless" else "%.0f"),
                             a.get("numericUnit", "")))
# Where the blocking time comes from: the first run's longest tasks on the
# page's thread (as simulated on the phone's CPU), by script.
tasks = (reports[0]["audits"]["long-tasks"].get("details") or {}).get("items", [])
print("  longest tasks of run 1: " + ", ".join("%.0f ms at %.0f (%s)" % (t["duration"], t["startTime"],
      t["url"].rsplit("/", 1)[-1] or "the page") for t in sorted(tasks, key=lambda t: -t["duration"])[:6]))
print("\nload average (1 min): %s at the start, %s at the end" % (load_start, load_end))
sys.exit(1 if failed else 0)
EOF
