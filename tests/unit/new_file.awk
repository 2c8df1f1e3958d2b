# Writes out a file that a unified diff adds whole:
#   awk -v name=PATH -v out=FILE -f new_file.awk DIFF
# PATH as the diff's +++ line names it (allegro-4.4.3.1/src/win/wmhold.c).
# Fails when the diff does not add that file.
$0 ~ /^(diff|--- )/ { within = 0 }
within && /^\+/ { print substr($0, 2) > out; lines++ }
within && /^[ -]/ { changed = 1 }
$1 == "+++" && $2 == name { within = 1; found = 1 }
END {
  if (!found || !lines || changed) {
    print "new_file.awk: the diff does not add " name " whole" > "/dev/stderr"
    exit 1
  }
}
