#!/usr/bin/env bash
# Ten minutes and more of a new player's play, headless with the house ads: thirty races from the main menu
# and "Race again", each paused by the button and by Escape, every other one back to the main menu after it
# ends; a card that shows is closed. Prints the cards shown and fails if the frequency cap did not hold.
#
#   scripts/ad_cadence.sh [path/to/racing]      (default build/release/racing)
set -euo pipefail
racing=${1:-build/release/racing}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
steps=""
for race in $(seq 0 29); do
  if [ $((race % 2)) -eq 0 ]; then start=StartButton; else start=AgainButton; fi
  steps+="press:$start,press?:Close,wait:2,press:PauseButton,press?:Close,wait:3,press:ResumeButton,wait:1,"
  steps+="key:Escape,press?:Close,wait:2,key:Escape,until:Lose,wait:5,"
  [ $((race % 2)) -eq 1 ] && steps+="press:MenuButton,press?:Close,wait:3,"
done
"$racing" --headless --data-dir "$data" --ads house --script "${steps%,}" 2> /dev/null | tail -n 1 |
  python3 -c '
import json, sys
run = json.load(sys.stdin)
if run["result"] != "done": sys.exit("the walk failed: " + run.get("error", ""))
events = run["ad_events"]
cards = events.count("!!! OnInterstitialOpening")
held = events.count("!!! InterstitialAd not loaded")
minutes = run["frames"] / 60 / 60
races = len(run["races"])
print(f"{cards} cards in {minutes:.1f} minutes of play over {races} races; {held} requests held back")
if cards > 1 + minutes / 3: sys.exit("more than one card in three minutes")
'
