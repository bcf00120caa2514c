#!/usr/bin/env bash
# Plays the game in a real window as a player would: clicks through the main menu, the garage, the
# privacy text, the track choice, a race, its pause (by key and by button), and back to the main menu,
# checking the screen each click leads to (the game logs every screen change) and a picture of each.
#
#   tests/blackbox/menu_clicks.sh path/to/racing [folder for the pictures and the log]
#
# Needs a display (run it under xvfb-run), xdotool and xwd. Exits 77 (skipped) when one is missing.
set -euo pipefail
racing=$1
out=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
for tool in xdotool xwd python3; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }

mkdir -p "$out"
data=$(mktemp -d)
log="$out/game.log"
# A player past the first three races, which the ads' frequency cap keeps free of interstitials.
for _ in 1 2 3; do
  "$racing" --headless --data-dir "$data" --ads off \
    --script "press:StartButton,wait:1,press:PauseButton,press:MenuButton" > /dev/null 2>&1
done
"$racing" --data-dir "$data" --width 1280 --height 720 2> "$log" &
pid=$!
cleanup() { kill "$pid" 2> /dev/null || true; rm -rf "$data"; }
trap cleanup EXIT

seen=0
# Waits until the game logs that screen $1 shows, as the next screen change.
expect() {
  for _ in $(seq 200); do
    kill -0 "$pid" 2> /dev/null || { echo "the game ended early:"; tail -n 20 "$log"; exit 1; }
    local screens
    mapfile -t screens < <(grep -o 'screen: [A-Za-z]*' "$log" || true)
    if [ "${#screens[@]}" -gt "$seen" ]; then
      local last=${screens[${#screens[@]}-1]}
      if [ "$last" = "screen: $1" ]; then
        seen=${#screens[@]}
        echo "ok: $1"
        return 0
      fi
    fi
    sleep 0.1
  done
  echo "expected the screen $1; the log says:"; grep 'screen:' "$log" | tail -n 5; exit 1
}
shots=()
shot() {
  sleep 0.4  # let the screen's fades settle
  xwd -id "$window" -silent > "$out/$1.xwd"
  shots+=("$out/$1.xwd")
}
# An interstitial comes with the fourth race's start: its card opens, and once it is closed the next
# interstitial loads. The cap then holds back the pauses' interstitials (at most one in three minutes).
ads_seen=0
loads_seen=0
count() { grep -c "$1" "$log" || true; }
ad_shown() {
  for _ in $(seq 100); do
    if [ "$(count '!!! OnInterstitialOpening')" -gt "$ads_seen" ]; then
      ads_seen=$(count '!!! OnInterstitialOpening')
      loads_seen=$(count '!!! OnInterstitialLoaded')
      echo "ok: ad card"; shot "$1"; return 0
    fi
    sleep 0.1
  done
  echo "no ad card opened"; exit 1
}
no_ad() {
  sleep 0.5
  [ "$(count '!!! OnInterstitialOpening')" -eq "$ads_seen" ] || { echo "a card opened within the cap"; exit 1; }
  echo "ok: no card"
}
ad_closed() {
  for _ in $(seq 100); do
    [ "$(count '!!! OnInterstitialLoaded')" -gt "$loads_seen" ] && { echo "ok: ad closed"; return 0; }
    sleep 0.1
  done
  echo "the ad card did not close"; exit 1
}
# Clicks the point (x, y) of the window, in pixels from its top-left corner.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
key() { xdotool key --window "$window" "$1"; }

expect MainMenu
window=$(xdotool search --sync --limit 1 --pid "$pid" --name '^Racing$')
shot main_menu
click 406 652; expect Garage;       shot garage           # Garage
click 1208 340                                             # next car
sleep 0.3; shot garage_next_car
click 640 545                                              # select it
click 640 646; expect MainMenu                             # Back
click 718 652; expect Privacy;      shot privacy          # Privacy
click 640 640; expect MainMenu                             # Close
click 562 652; expect TrackChoice;  shot track_choice     # Tracks
click 640 545; expect Race                                 # Race!
ad_shown race_start_ad; click 640 528; ad_closed          # the house ad's card, then its Close
sleep 2; shot race
key Escape;    expect Paused;  no_ad                       # within three minutes of the last card
shot paused
click 640 300; expect Race                                 # Resume
click 76 644;  expect Paused;  no_ad                       # the pause button
click 640 420; expect MainMenu;     shot back_in_menu     # Main menu
python3 "$here/xwd_check.py" "${shots[@]}"
kill "$pid"
wait "$pid" 2> /dev/null || true
trap - EXIT
rm -rf "$data"
echo "menu clicks: every click led to its screen"
