# Compiles the sources that fuzz/run.sh names into the fuzzing archive, and
# links a fuzz target, each again only when its source or a header it
# includes has changed (the compiler's dependency files say which), so a
# second run compiles and links nothing.
# Called by fuzz/run.sh with OUT, CXX, FLAGS and SOURCES set for the archive,
# and with OUT, CXX, TARGET_FLAGS and LINK_FLAGS for a target
# ($(OUT)/<name>.bin).
OBJECTS := $(patsubst %.cpp,$(OUT)/obj/%.o,$(SOURCES))

$(OUT)/libfuzzed.a: $(OBJECTS)
	rm -f $@
	ar rcs $@ $^

$(OUT)/obj/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(FLAGS) -MMD -MP -c $< -o $@

$(OUT)/%.bin: fuzz/%.cpp $(OUT)/libfuzzed.a
	$(CXX) $(TARGET_FLAGS) -MMD -MP -MF $(OUT)/$*.bin.d $< $(OUT)/libfuzzed.a $(LINK_FLAGS) -o $@

-include $(OBJECTS:.o=.d) $(wildcard $(OUT)/*.bin.d)
