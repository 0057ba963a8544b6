#!/usr/bin/env bash
# Makes the economy report page of a `reelport --report DIR` run: money.png (banked and
# carried money over game time, each purchase marked), purchases.png (when each purchase
# was made and what it cost), fish.png (where the fish are) and report.md, which shows
# them and lists the purchases.
# Needs gnuplot (Debian: gnuplot-nox); without it, says so and exits 3.
set -euo pipefail
dir="${1:?usage: economy-report.sh DIR (the folder a --report run wrote)}"
samples="$dir/samples.csv"
events="$dir/events.csv"
for f in "$samples" "$events"; do
  [ -r "$f" ] || { echo "economy-report: no $f" >&2; exit 2; }
done
if ! command -v gnuplot >/dev/null 2>&1; then
  echo "economy-report: gnuplot is not installed (apt-get install gnuplot-nox); the CSV files are in $dir" >&2
  exit 3
fi

purchases="$dir/purchases.dat"
# time,price,label (item and level), one purchase a line
awk -F, 'NR > 1 && $2 == "purchase" { printf "%s,%s,%s %s\n", $1, $5, $3, $4 }' "$events" > "$purchases"
rows=$(($(wc -l < "$samples") - 1))
bought=$(wc -l < "$purchases")

# gnuplot's x axis in game minutes; a run with no samples yet still gets empty plots.
gnuplot <<GNUPLOT
set terminal pngcairo size 1000,500 font "DejaVu Sans,10" noenhanced
set datafile separator ","
set key top left
set grid
set xlabel "game time (minutes)"
set output "$dir/money.png"
set title "Money over time ($rows samples, $bought purchases)"
set ylabel "money"
if ($rows > 0 && $bought > 0) {
  set arrow from graph 0, first 0 to graph 1, first 0 nohead lc rgb "black"
  plot "$samples" using (\$1/60):2 skip 1 with lines lw 2 title "banked", \
       "$samples" using (\$1/60):3 skip 1 with lines dt 2 title "carried", \
       "$samples" using (\$1/60):10 skip 1 with lines lc rgb "gray" title "earned in all", \
       "$purchases" using (\$1/60):2 with impulses lw 2 lc rgb "red" title "purchase (its price)"
} else { if ($rows > 0) {
  plot "$samples" using (\$1/60):2 skip 1 with lines lw 2 title "banked", \
       "$samples" using (\$1/60):3 skip 1 with lines dt 2 title "carried", \
       "$samples" using (\$1/60):10 skip 1 with lines lc rgb "gray" title "earned in all"
} else {
  set xrange [0:1]; set yrange [0:1]
  plot 1/0 title "no samples"
} }
set output "$dir/fish.png"
set title "Fish over time"
set ylabel "fish"
if ($rows > 0) {
  plot "$samples" using (\$1/60):4 skip 1 with lines lw 2 title "caught in all", \
       "$samples" using (\$1/60):5 skip 1 with lines lw 2 title "sold in all", \
       "$samples" using (\$1/60):6 skip 1 with lines title "carried", \
       "$samples" using (\$1/60):7 skip 1 with lines title "in worker holds", \
       "$samples" using (\$1/60):8 skip 1 with lines title "on quays"
} else {
  set xrange [0:1]; set yrange [0:1]
  plot 1/0 title "no samples"
}
set autoscale
set output "$dir/purchases.png"
set title "Purchases: when and for how much"
set ylabel "price"
set style fill solid 0.6
set offsets 0, 0, graph 0.3, 0
if ($bought > 0) {
  plot "$purchases" using (\$1/60):2 with impulses lw 3 lc rgb "red" title "price", \
       "$purchases" using (\$1/60):2:3 with labels rotate by 60 left offset 0.5,0.5 notitle
} else {
  set xrange [0:1]; set yrange [0:1]
  plot 1/0 title "no purchases"
}
GNUPLOT

{
  echo "# Economy report"
  echo
  echo "$rows samples (one a second of game time) in \`samples.csv\`, every event in \`events.csv\`."
  echo
  awk -F, 'END { if (NR > 1) printf "At the end (%.0f s of game time): %d banked, %d carried, %d fish caught, %d sold, %d earned, %d spent, %d purchases, %d worker deliveries.\n", $1, $2, $3, $4, $5, $10, $11, $12, $13 }' "$samples"
  echo
  echo "![Money over time](money.png)"
  echo
  echo "![Purchases](purchases.png)"
  echo
  echo "![Fish over time](fish.png)"
  echo
  echo "| game time | purchase | level | price |"
  echo "|---|---|---|---|"
  awk -F, 'NR > 1 && $2 == "purchase" { m = int($1 / 60); printf "| %d:%04.1f | %s | %s | %s |\n", m, $1 - 60 * m, $3, $4, $5 }' "$events"
} > "$dir/report.md"
rm -f "$purchases"
echo "economy-report: $dir/report.md"
