# The chart beside bench/RESULTS.md: the speed ratios of Pelorin to each peer (left)
# and each tool's quality shares over all page styles (right).
#   gnuplot -e "speed='speed.dat'; quality='quality.dat'; out='chart.png'" chart.gp
set terminal pngcairo size 1400,520 font "DejaVu Sans,11"
set output out
set multiplot layout 1,2

set title "Time of Pelorin ÷ time of the peer (page to page, median processor time;\nbelow 1: Pelorin faster)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set logscale y
set yrange [0.005:2]
set ytics (0.01, 0.03, 0.1, 0.3, 1)
set grid ytics
set key top left
set arrow 1 from graph 0, first 1 to graph 1, first 1 nohead dashtype 2 linewidth 2
plot speed using 2:xtic(1) title "÷ Leptonica" linecolor rgb "#4477aa", \
     '' using 3 title "÷ OpenCV" linecolor rgb "#ee6677"

unset arrow 1
unset logscale y
set title "Quality over all page styles (share of pixels)"
set yrange [0:1.05]
set ytics 0.1
set key outside bottom center horizontal
plot "< grep '^all ' ".quality using 3:xtic(2) title "comb removed" linecolor rgb "#228833", \
     '' using 4 title "other ink kept" linecolor rgb "#4477aa", \
     '' using 5 title "crossing strokes kept" linecolor rgb "#ccbb44", \
     '' using 6 title "ink near a comb kept" linecolor rgb "#aa3377"
unset multiplot
