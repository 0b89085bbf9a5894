# Convenience targets over the scripts in tools/.
.PHONY: all build run test bench clean
all: build
build:
	bash tools/setup.sh && bash tools/build.sh
run:
	bash tools/run-app.sh $(FILE)
test:
	bash tools/run-tests.sh
bench: build
	for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
clean:
	rm -rf build
