# fish completion for hyrasim. The words each place on the command line
# offers come from the table that 'hyrasim completion fish' writes below from
# hyrasim's own declarations: __hyrasim_takes_value and one `complete` line
# per command, word and option.

# Prints the place the words typed so far reach: nothing before the command,
# the command before its first word, else the command and that word (OPERAND
# for a word that is not an option). The value of an option is completed
# where the option stands.
function __hyrasim_place
    set -l words (commandline -opc)[2..-1]
    if test (count $words) -gt 1; and __hyrasim_takes_value $words[1] $words[-1]
        set -e words[-1]
    end
    switch (count $words)
        case 0
            echo ''
        case 1
            echo $words[1]
        case '*'
            if string match -q -- '-*' $words[2]
                echo "$words[1] $words[2]"
            else
                echo "$words[1] OPERAND"
            end
    end
end

function __hyrasim_at
    set -l place (__hyrasim_place)
    test "$place" = "$argv[1]"
end

complete -c hyrasim -f

#@HYRASIM_TABLE@
