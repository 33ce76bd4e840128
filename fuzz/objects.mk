# Compiles the sources that fuzz/run.sh names into the fuzzing archive, each
# object again only when its source or a header it includes has changed (the
# compiler's dependency files say which), so a second run compiles nothing.
# Called by fuzz/run.sh with OUT, CXX, FLAGS and SOURCES set.
OBJECTS := $(patsubst %.cpp,$(OUT)/obj/%.o,$(SOURCES))

$(OUT)/libfuzzed.a: $(OBJECTS)
	rm -f $@
	ar rcs $@ $^

$(OUT)/obj/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(FLAGS) -MMD -MP -c $< -o $@

-include $(OBJECTS:.o=.d)
