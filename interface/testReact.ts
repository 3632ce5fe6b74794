import { options, type ComponentChildren, type VNode } from "preact";

// What the tests import as React: the compatibility layer the components run on, and a
// Profiler, which that layer does not have.
// @ts-expect-error The layer's types are one `export =` namespace; its module has named exports.
export * from "preact/compat";

interface ProfilerProps {
  id: string;
  onRender: (id: string) => void;
  children?: ComponentChildren;
}

/** As React's: reports each commit in which a component inside it was drawn. */
export function Profiler({ children }: ProfilerProps) {
  return children;
}

/** `__` and `__c` are Preact's (stable, shortened) names for a vnode's parent and the commit hook. */
type Linked = VNode & { __?: Linked | null };
type Hooks = typeof options & { __c?: (root: VNode, queue: unknown[]) => void };

const drawn = new Set<ProfilerProps>();

const diffed = options.diffed;
options.diffed = (vnode: Linked) => {
  if (typeof vnode.type === "function" && vnode.type !== Profiler) {
    for (let parent = vnode.__; parent; parent = parent.__) if (parent.type === Profiler) drawn.add(parent.props as ProfilerProps);
  }
  diffed?.(vnode);
};

const hooks = options as Hooks;
const commit = hooks.__c;
hooks.__c = (root, queue) => {
  for (const props of drawn) props.onRender(props.id);
  drawn.clear();
  commit?.(root, queue);
};
