# The benchmark's chart: the medians of the start-up times and of the memory, a bar per program.
# gnuplot -e "data='chart.dat'; out='chart.png'; title='…'" bench/chart.gp
# The data file has two blocks (times, memory), each a header line and then one line per group.
set terminal pngcairo size 1500,620 font "sans,11"
set output out
set multiplot layout 1,2 title title font "sans,13"

set style data histograms
set style histogram clustered gap 1
set style fill solid 0.9 border -1
set boxwidth 0.9
set grid ytics
set key outside top center horizontal
set yrange [0:*]
set xtics nomirror
set linetype 1 linecolor rgb "#1f3a5f"
set linetype 2 linecolor rgb "#8aa6c8"
set linetype 3 linecolor rgb "#b8c9a0"
set linetype 4 linecolor rgb "#d9822b"

set title "Start-up, from the start of the program (ms, median)"
plot for [program=2:5] data index 0 using program:xtic(1) title columnheader

set title "Memory of all processes (MB, median)"
plot for [program=2:5] data index 1 using program:xtic(1) title columnheader

unset multiplot
