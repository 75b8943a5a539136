# Timed rounds for the benchmark scripts, sourced after they set $work (a scratch folder).
# Each measured run appends one line "wall processor" (seconds) to a file in $work.

TIMEFORMAT='%R %U %S'

# measure INTO COMMAND...: runs COMMAND once into an empty $work/out and appends its
# wall and processor (user plus system, its workers included) seconds to $work/INTO.
measure() {
  local into=$1
  shift
  rm -rf "$work/out" && mkdir -p "$work/out"
  { time "$@" >/dev/null 2>&1; } 2>>"$work/raw"
  tail -n 1 "$work/raw" | awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' >>"$work/$into"
}

# median COLUMN FILE: the median of one column (1 wall, 2 processor) of $work/FILE.
median() { sort -n -k"$1" "$work/$2" | awk -v c="$1" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

# medians RUN FLOOR: the wall and processor medians of $work/RUN, then those of
# $work/FLOOR, on one line.
medians() { echo "$(median 1 "$1") $(median 2 "$1") $(median 1 "$2") $(median 2 "$2")"; }
