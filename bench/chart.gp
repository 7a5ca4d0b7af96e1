# The benchmark's chart: the medians of the start-up times and of the memory, a bar per program,
# and below them the start-up timeline, a mark per program at each moment.
# gnuplot -e "data='chart.dat'; out='chart.png'; title='…'" bench/chart.gp
# The data file has three blocks (times, memory, timeline), each a header line and then one line
# per group or moment; NaN where a program has no such moment.
set terminal pngcairo size 1500,1150 font "sans,11"
set output out
set multiplot title title font "sans,13"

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

set size 0.5,0.52
set origin 0,0.46
set title "Start-up, from the start of the program (ms, median)"
plot for [program=2:5] data index 0 using program:xtic(1) title columnheader

set origin 0.5,0.46
set title "Memory of all processes (MB, median)"
plot for [program=2:5] data index 1 using program:xtic(1) title columnheader

# The timeline: a row per moment, earliest at the top, a mark per program.
set size 1,0.46
set origin 0,0
set title "Start-up timeline (ms from the start of the program, median)"
set grid xtics ytics
set xrange [0:*]
set yrange [*:*] reverse
set ytics nomirror
set lmargin 34
set key inside bottom right vertical opaque
plot for [program=2:5] data index 2 using program:0:ytic(1) with points pointsize 1.8 \
     pointtype (program == 5 ? 9 : 7) title columnheader(program)

unset multiplot
