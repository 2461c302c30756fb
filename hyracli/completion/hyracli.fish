# fish completion for hyracli. The words each place on the command line
# offers come from the table that 'hyracli completion fish' writes below from
# the commands of the loaded plug-ins: __hyracli_takes_value and one
# `complete` line per namespace, command and option.

# Prints the place named by the words typed so far.
function __hyracli_path
    set -l path
    set -l skip 0
    for word in (commandline -opc)[2..-1]
        if test $skip = 1
            set skip 0
            continue
        end
        switch $word
            case '-*=*'
                continue
            case '-*'
                if __hyracli_takes_value "$path" $word; or __hyracli_takes_value '' $word
                    set skip 1
                end
                continue
        end
        set path $path $word
    end
    echo "$path"
end

function __hyracli_at
    set -l path (__hyracli_path); or return 1
    test "$path" = "$argv[1]"
end

complete -c hyracli -f

#@HYRACLI_TABLE@
