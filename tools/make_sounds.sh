#!/usr/bin/env bash
# Synthesises the game's sounds and music with sox into data/sounds/: short
# interface effects, and music loops of 12-16 s, each in its own key, made of
# a plucked melody over a slow chord pad. Music is mono 22.05 kHz at the
# lowest Vorbis quality, so the whole folder stays small. Running it again
# makes the same sounds (the Ogg serial numbers differ).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

effect() {  # name, then sox effect chain after "synth"
    local name="$1"; shift
    sox -R -n -r 44100 -c 1 -b 16 "$work/$name.wav" synth "$@"
    sox -R "$work/$name.wav" -C 3 "$out/$name.ogg"
}

# A short tick, the button click.
effect click 0.035 sine 2200-900 fade h 0.001 0.035 0.025 vol 0.7
# A soft blip when the pointer comes over a button.
effect btn_hover 0.06 sine 1320 fade h 0.005 0.06 0.04 vol 0.3
# Two rising swooshes for a dialog appearing, one falling for its dismissal.
effect dlg_appear_1 0.22 sine 480-960 fade h 0.01 0.22 0.12 vol 0.5
effect dlg_appear_2 0.22 triangle 540-1080 fade h 0.01 0.22 0.12 vol 0.4
effect dlg_dismiss 0.18 sine 960-420 fade h 0.005 0.18 0.1 vol 0.5
# A plucked bell note when a notification pops up.
effect notification_appear 0.32 pluck %15 fade h 0.003 0.32 0.22 vol 0.6

# The reaction screens. A rising airy sweep while the two elements fly in.
effect flight 0.9 pinknoise sine 300-1800 fade q 0.15 0.9 0.4 vol 0.35
# A bright burst when the results appear at the centre.
effect flash 0.45 pinknoise fade p 0.002 0.45 0.4 highpass 1500 vol 0.6
# A rising three-note chime for a new element, one soft note for a known one.
chime() {  # name, then the notes (semitones from A 440), each 0.16 s
    local name="$1"; shift
    local parts=() i=0
    for note in "$@"; do
        sox -R -n -r 44100 -c 1 -b 16 "$work/$name-$i.wav" synth 0.16 pluck "%$note" fade h 0.002 0.16 0.1 vol 0.6
        parts+=("$work/$name-$i.wav")
        i=$((i + 1))
    done
    sox -R "${parts[@]}" "$work/$name.wav" pad 0 0.3 reverb 30
    sox -R "$work/$name.wav" -C 3 "$out/$name.ogg"
}
chime new_element 3 7 10 15
effect old_element 0.3 pluck %3 fade h 0.002 0.3 0.2 vol 0.5
# A low thump and a bell as a group picture drops into its cell.
effect synthesis_complete 0.4 sine 110-55 sine %19 fade h 0.002 0.4 0.3 remix - vol 0.6
# Voice lines: a hummed two-note phrase through a vowel-like band, so no
# words are needed in any language.
voice() {  # file name, then the two notes
    local name="$1" first="$2" second="$3"
    sox -R -n -r 44100 -c 1 -b 16 "$work/$name-a.wav" synth 0.28 sawtooth "%$first" fade h 0.03 0.28 0.08
    sox -R -n -r 44100 -c 1 -b 16 "$work/$name-b.wav" synth 0.4 sawtooth "%$second" fade h 0.03 0.4 0.2
    sox -R "$work/$name-a.wav" "$work/$name-b.wav" "$work/$name.wav" sinc 300-2500 vol 0.7
    sox -R "$work/$name.wav" -C 3 "$out/$name.ogg"
}
voice voice_new_element -9 -2
voice voice_morv_thanks -5 -12
# The portrait play screen: a dull double buzz for a pair that gives
# nothing, a light tick when an element is picked, a rising and a falling
# slide when a group opens and closes, and a falling hum for a missed pair.
effect wrong_click 0.22 square 180 square 170 fade h 0.005 0.22 0.08 remix - tremolo 18 60 vol 0.35
effect element_click 0.05 sine 1800-1400 fade h 0.002 0.05 0.035 vol 0.5
effect group_open 0.16 triangle 520-880 fade h 0.005 0.16 0.08 vol 0.45
effect group_close 0.16 triangle 880-520 fade h 0.005 0.16 0.08 vol 0.45
voice voice_miss -2 -9

# The slot machine. A rattling roll of the reels, long enough to outlast the
# longest roll (3.5 s) and not looped, so a roll whose handle was replaced
# still ends by itself; a dull clack as a reel stops; a coin clink as the
# mana counter climbs; a falling rattle as the bets are cleared; a bright
# rising arpeggio for a winning spin; and the hummed voices of a win and a
# loss.
effect sm_drum_roll 3.8 pinknoise tremolo 22 90 lowpass 2400 fade h 0.05 3.8 0.3 vol 0.35
effect sm_drum_stop 0.12 square 95 pinknoise fade p 0.002 0.12 0.1 remix - lowpass 1200 vol 0.6
effect sm_money 0.25 pluck %27 pluck %31 fade h 0.002 0.25 0.18 remix - vol 0.5
effect sm_clear 0.3 triangle 1400-500 tremolo 30 70 fade h 0.005 0.3 0.12 vol 0.4
chime sm_win 0 4 7 12 16
voice voice_slot_machine_win -5 2
voice voice_slot_machine_loss -2 -10

# A hint recharged: two soft rising bell notes, a fifth apart.
chime hint_recharged 7 14

# The wheel of fortune: a long ratchet of clicks slowing down while the wheel
# turns, and a bright arpeggio when the prize comes.
effect wof_turn 8 square 40-6 fade h 0.01 8 1.5 highpass 900 vol 0.3
chime wof_win 0 7 12 19
# The kids-mode PIN screen: a soft two-note rise when kids mode goes on, a low
# double buzz when a code does not match.
chime children_mode_on 5 12
effect no 0.3 square 150 square 142 fade h 0.005 0.3 0.1 remix - tremolo 14 60 vol 0.35
# The slot machine's bet: a short coin tick as a bet grows, and a low double
# knock when the lever is pulled without a bet.
effect button_bet 0.09 pluck %24 fade h 0.002 0.09 0.06 vol 0.5
effect ui_make_bet_01 0.28 square 110 square 104 fade h 0.004 0.28 0.12 remix - vol 0.5 lowpass 900 tremolo 9 80 vol 0.9
# A puzzle reaction taken back: a falling two-note bell.
chime hint 12 5

# A music loop: key (semitones from A 440), beat in seconds, the melody as
# semitone steps within the key (r: rest), and the pad's chord roots.
music() {
    local name="$1" key="$2" beat="$3" melody="$4" chords="$5"
    local i=0 parts=()
    for step in $melody; do
        local part="$work/$name-note-$(printf %03d $i).wav"
        if [ "$step" = r ]; then
            sox -R -n -r 22050 -c 1 -b 16 "$part" trim 0 "$beat"
        else
            sox -R -n -r 22050 -c 1 -b 16 "$part" synth "$beat" pluck "%$((key + step))" \
                fade h 0 "$beat" "$(echo "$beat / 2" | bc -l)" vol 0.5
        fi
        parts+=("$part")
        i=$((i + 1))
    done
    sox -R "${parts[@]}" "$work/$name-melody.wav"
    local length
    length="$(soxi -D "$work/$name-melody.wav")"
    local bar
    bar="$(echo "$length / $(echo "$chords" | wc -w)" | bc -l)"
    i=0
    parts=()
    for root in $chords; do
        local part="$work/$name-pad-$i.wav"
        local r=$((key + root - 24))
        # Three tones on three channels of the empty input, mixed down to one.
        sox -R -r 22050 -c 3 -n -c 1 -b 16 "$part" synth "$bar" sine "%$r" sine "%$((r + 4))" sine "%$((r + 7))" \
            fade h 0.3 "$bar" 0.3 vol 0.35
        parts+=("$part")
        i=$((i + 1))
    done
    sox -R "${parts[@]}" "$work/$name-pad.wav"
    # The fade comes before the reverb, which leaves the length unknown to it.
    sox -R -m "$work/$name-melody.wav" "$work/$name-pad.wav" -C -1 "$out/$name.ogg" \
        fade h 0.05 -0 0.4 reverb 25 50 60 gain -n -3
}

# Menu: C major, calm.
music menu_theme 3 0.5 "0 4 7 12 7 4 0 r 2 5 9 12 9 5 2 r 0 4 7 12 14 12 7 4 5 9 12 9 7 r 0 r" "0 5 7 0"
# Game 1: D major, walking.
music game_theme_1 5 0.4 "0 2 4 7 9 7 4 2 0 4 7 12 7 4 2 r 5 4 2 0 -3 0 2 4 7 4 2 0 -5 r 0 r" "0 -3 5 7"
# Game 2: A minor, lighter and slower.
music game_theme_2 0 0.45 "12 10 7 5 3 5 7 r 0 3 5 7 10 7 5 3 0 r 12 10 7 3 5 r 0 r 3 5 0 r" "0 -4 -2 0"

# The alphabetical index: a light tap on a letter button, and two soft
# slides (one up, one down, picked at random) while the list glides to it.
effect select_alphabetical_tab 0.05 sine 1500-1100 fade h 0.002 0.05 0.035 vol 0.45
effect encyclopedia_sorting_slide_0 0.3 pinknoise sine 400-1200 fade q 0.03 0.3 0.2 lowpass 3000 vol 0.3
effect encyclopedia_sorting_slide_1 0.3 pinknoise sine 1200-400 fade q 0.03 0.3 0.2 lowpass 3000 vol 0.3

# The credits: a soft airy whoosh as the two icons of a credit fly together.
effect credits_screen_whoosh 0.7 pinknoise sine 900-300 fade q 0.2 0.7 0.35 lowpass 2500 vol 0.35
# The teaser: a bright rising shimmer with each stage's white flash.
effect quest_intro_transition 0.5 sine 600-1800 sine 900-2700 fade q 0.01 0.5 0.4 remix - vol 0.3
# The teaser's music: E minor, a slow march of 12 s under its stages.
music quest_teaser_theme 7 0.5 "0 3 7 r 5 3 0 r 0 3 7 10 12 r 7 r 3 5 7 r 10 7 5 3 0 r" "0 -4 -2 0"
